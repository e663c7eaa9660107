#pragma once
// The data a window's tool catalogue is built from: one record per tool, the menu bar and
// the toolbars, each an ordered list of tool ids ("-" marks a separator).

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

enum class ToolKind {
  Button,       // a plain command
  StateButton,  // toggles between up (state 0) and pressed (state 1)
  Combo,        // drop-down list with an editable text
  Edit,         // one-line text field
  Label,        // text only: shows its caption
  Menu,         // an ordered list of tools and separators
};

// True when `id` names the tool `name`: tool ids compare without regard to case.
inline bool sameToolId(const QString& id, const QString& name) { return id.compare(name, Qt::CaseInsensitive) == 0; }
inline bool sameToolId(const QString& id, const char* name) { return id.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The placeholder for a separator in menu members and toolbar placements.
inline constexpr QLatin1String kToolSeparator("-");

struct ToolSpec {
  QString id{};           // unique within the window, compared without regard to case
  QString caption{};      // "&" marks the access key
  ToolKind kind = ToolKind::Button;
  QString group{};        // state buttons: mutually exclusive set; empty = plain toggle
  QString category{};     // grouping for the customisation dialog
  QString tooltip{};
  int width = 75;       // combo and edit boxes: field width in pixels
  QStringList items{};    // combo boxes: the list
  QString text{};         // combo and edit boxes: initial text
  QString description{};  // long description for the customisation dialog
  QStringList members{};  // menus: ordered tool ids and separators
  bool hidden = false;  // starts hidden (a menu of the menu bar hidden this way is a context menu)
  QString shortcut{};     // key sequence in portable text form, e.g. "Ctrl+O"
  QString icon{};         // name of an icon of the set in resources/icons; empty = none
  QString iconText{};     // short text shown on a toolbar button when there is no icon
};

struct MenuBarSpec {
  QString name{};
  QStringList menus{};  // ids of the menu tools in order
};

struct ToolBarSpec {
  QString name{};
  QStringList placements{};  // tool ids and separators in order
  bool hidden = false;     // starts hidden
};

struct CatalogueSpec {
  MenuBarSpec menuBar;
  QList<ToolBarSpec> toolBars;
  QList<ToolSpec> tools;
};

}  // namespace qx
