#pragma once
// The frame's catalogue of tools: its menu bar, its three toolbars and every tool with
// caption, kind, group, category, tooltip and field settings, plus the id lists of its
// exclusive groups. Which tools need an image their command registrations say.

#include "platform/tools/ToolDefinitions.h"

namespace qx {

inline constexpr QLatin1String kFrameMenuBar("QuorlexMenu");
inline constexpr QLatin1String kMainToolBar("QUORLEX Tools");
inline constexpr QLatin1String kAnnotationsToolBar("Annotations");
inline constexpr QLatin1String kCurveValuesToolBar("Curve Values");

CatalogueSpec frameCatalogue();

// The four segmentation tools (one exclusive group).
QStringList segmentationToolIds();
// The annotation selection tool and the eleven drawing tools (one exclusive group).
QStringList annotationToolIds();

}  // namespace qx
