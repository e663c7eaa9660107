#pragma once
// One conversion of the converter library: a LAS file (whatever its extension) read,
// drawn as the default log plot at a resolution, and written as a TIFF in a compression,
// carrying what the viewer reads on arrival: the logical size (comment 0), the depth
// index of the plot's top and base depth lines (comment 1), the well name (comment 3) and
// a note of the source (comment 7).

#include "platform/imaging/codecs/ImageFileIO.h"

#include <QString>
#include <functional>

namespace qx {

class LasFile;
class LogPlotLayout;

struct LasConversion {
  QString input;
  QString output;
  int dpi = 200;
  int compression = 4;  // 1 none, 4 CCITT G4, 32773 PackBits
  double scale = 0;     // vertical scale 1:scale; 0 chooses one
};

struct ConvertedPlot {
  int width = 0;
  int height = 0;
};

// Throws AppError with a text that names the fault; nothing is written then.
ConvertedPlot convertLas(const LasConversion& job, const std::function<bool(int)>& progress = {});

// The comment fields of a converted plot.
imageio::CommentFields plotComments(const LasFile& las, const LogPlotLayout& layout, const QString& sourceName);

}  // namespace qx
