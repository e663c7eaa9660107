/*
 * Maps help context ids to pages compiled in under qrc:/help/, and lists the pages of the
 * contents, both from fixed tables. topicUrl scans kTopics for the first entry with the id and
 * adds its anchor as the URL fragment. knownContextIds collects the positive ids in ascending
 * order. contents turns kContents into title and URL entries in table order. resourcePath turns a
 * qrc URL into the ":/..." path that Qt's file classes open.
 */
#include "platform/help/HelpTopics.h"

#include <algorithm>
#include <array>

namespace qx {

namespace {

const QString kBase = QStringLiteral("qrc:/help/");

struct Topic {
  int id;
  const char* page;
  // A non-empty anchor becomes the URL fragment; the empty string is tested through its first
  // character.
  const char* anchor;  // empty: the top of the page
};

constexpr std::array<Topic, 22> kTopics{{
    {HelpId::HelpOnHelp, "using-help.html", ""},
    {HelpId::StatusPanel, "workspace.html", "status-panel"},
    {HelpId::Frame, "frame.html", ""},
    {HelpId::Conversion, "conversion.html", ""},
    {HelpId::DepthIndexing, "depth-indexing.html", ""},
    {HelpId::Properties, "properties.html", ""},
    {HelpId::Adjust, "adjust.html", ""},
    {HelpId::Segments, "segments.html", ""},
    {HelpId::Markup, "markup.html", ""},
    {HelpId::OpenFiles, "opening-files.html", ""},
    {HelpId::PanWindow, "workspace.html", "pan-window"},
    {HelpId::Preferences, "preferences.html", ""},
    {HelpId::PrinterSelection, "printing.html", "printer-selection"},
    {HelpId::PrintPreview, "printing.html", ""},
    {HelpId::SaveDialog, "saving.html", ""},
    {HelpId::SegmentPreview, "segments.html", "segment-preview"},
    {HelpId::TechnicalSupport, "support.html", ""},
    {HelpId::TextToImage, "text-to-image.html", ""},
    {HelpId::Workspace, "workspace.html", ""},
    {HelpId::Links, "links.html", ""},
    {HelpId::Digitize, "digitize.html", ""},
    {HelpId::LargeImage, "large-images.html", ""},
}};

struct Page {
  const char* title;
  const char* page;
};

constexpr std::array<Page, 20> kContents{{
    {"Contents", "index.html"},
    {"The Quorlex window", "frame.html"},
    {"Opening image files", "opening-files.html"},
    {"Images side by side", "workspace.html"},
    {"Large images", "large-images.html"},
    {"Annotations", "annotations.html"},
    {"Saving images", "saving.html"},
    {"File properties", "properties.html"},
    {"Depth indexing", "depth-indexing.html"},
    {"Markup data table", "markup.html"},
    {"Digitizing a curve", "digitize.html"},
    {"Segments", "segments.html"},
    {"Image adjustment", "adjust.html"},
    {"PDS to TIFF conversion", "conversion.html"},
    {"Text to image", "text-to-image.html"},
    {"Printing", "printing.html"},
    {"Preferences", "preferences.html"},
    {"Web links", "links.html"},
    {"Technical support", "support.html"},
    {"Using help", "using-help.html"},
}};

}  // namespace

QUrl HelpTopics::topicUrl(int contextId) {
  for (const auto& topic : kTopics) {
    if (topic.id != contextId) continue;
    QUrl url(kBase + QLatin1String(topic.page));
    // Example: PanWindow gives qrc:/help/workspace.html#pan-window, while Frame gives
    // qrc:/help/frame.html with no fragment.
    if (*topic.anchor) url.setFragment(QLatin1String(topic.anchor));
    return url;
  }
  return {};
}

QList<int> HelpTopics::knownContextIds() {
  QList<int> ids;
  for (const auto& topic : kTopics) {
    // Only positive ids are kept, which leaves out HelpOnHelp (-1).
    if (topic.id > 0) ids.append(topic.id);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

QUrl HelpTopics::contentsUrl() { return QUrl(kBase + QStringLiteral("index.html")); }

QList<HelpTopics::Entry> HelpTopics::contents() {
  QList<Entry> entries;
  for (const auto& page : kContents) entries.append({QString::fromLatin1(page.title), QUrl(kBase + QLatin1String(page.page))});
  return entries;
}

QString HelpTopics::resourcePath(const QUrl& url) {
  if (url.scheme() != QLatin1String("qrc")) return {};
  // Example: qrc:/help/saving.html gives ":/help/saving.html". Any other scheme gives an empty
  // text.
  return QLatin1Char(':') + url.path();
}

}  // namespace qx
