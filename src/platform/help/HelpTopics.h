#pragma once
// The help context ids of the program's windows and commands, and the help page (and
// anchor) each one opens. The pages are HTML compiled into the program under
// qrc:/help/.

#include <QList>
#include <QString>
#include <QUrl>

namespace qx {

namespace HelpId {
constexpr int HelpOnHelp = -1;       // the help viewer's own help
constexpr int StatusPanel = 1006;    // the frame's status panel
constexpr int Frame = 1007;          // the main window
constexpr int Conversion = 1008;     // PDS to TIFF conversion
constexpr int DepthIndexing = 1010;  // depth indexing instructions
constexpr int Properties = 1013;     // file properties
constexpr int Adjust = 1020;         // image adjustment
constexpr int Segments = 1021;       // segment handling
constexpr int Markup = 1028;         // markup data table
constexpr int OpenFiles = 1036;      // the open dialog
constexpr int PanWindow = 1040;      // the pan window
constexpr int Preferences = 1042;
constexpr int PrinterSelection = 1044;
constexpr int PrintPreview = 1045;
constexpr int SaveDialog = 1050;     // the save dialogs
constexpr int SegmentPreview = 1053;
constexpr int TechnicalSupport = 1060;
constexpr int TextToImage = 1061;
constexpr int Workspace = 1073;      // the image workspace
constexpr int Links = 1075;          // web links
constexpr int Digitize = 1080;       // digitizing a curve
constexpr int LargeImage = 1111;     // the large-image question
}  // namespace HelpId

class HelpTopics {
 public:
  struct Entry {
    QString title;
    QUrl url;
  };

  // The page of a context id, with its anchor as fragment; an empty URL for an id that
  // has no topic.
  static QUrl topicUrl(int contextId);
  // Every context id that has a topic (HelpOnHelp not included), in ascending order.
  static QList<int> knownContextIds();
  static QUrl contentsUrl();
  static QUrl helpOnHelpUrl() { return topicUrl(HelpId::HelpOnHelp); }
  // The pages in the order of the contents list.
  static QList<Entry> contents();
  // The resource file behind a help URL (":/help/page.html"), or an empty text.
  static QString resourcePath(const QUrl& url);
};

}  // namespace qx
