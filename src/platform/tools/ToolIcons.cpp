#include "platform/tools/ToolIcons.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace qx {

QIcon toolIcon(const QString& themeName) {
  if (themeName.isEmpty()) return {};
  static const QHash<QString, QStyle::StandardPixmap> kFallbacks = {
      {QStringLiteral("document-new"), QStyle::SP_FileIcon},
      {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
      {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
      {QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton},
      {QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView},
      {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload},
      {QStringLiteral("help-contents"), QStyle::SP_DialogHelpButton},
      {QStringLiteral("help-about"), QStyle::SP_MessageBoxInformation},
      {QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton},
      {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
      {QStringLiteral("go-previous"), QStyle::SP_ArrowLeft},
      {QStringLiteral("go-next"), QStyle::SP_ArrowRight},
  };
  QIcon fallback;
  const auto it = kFallbacks.constFind(themeName);
  if (it != kFallbacks.constEnd() && QApplication::style()) fallback = QApplication::style()->standardIcon(*it);
  return QIcon::fromTheme(themeName, fallback);
}

}  // namespace qx
