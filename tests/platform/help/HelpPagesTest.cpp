// The help pages compiled into the program: every context id and every link leads to a
// page that exists, at an anchor that exists.

#include "platform/help/HelpTopics.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace qx;

namespace {

QString pageText(const QString& resource) {
  QFile file(resource);
  // An unreadable resource and an empty file both give "", which checkUrl treats as no page.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// The anchor names of a page, as the help browser sees them.
QSet<QString> anchorsOf(const QString& html) {
  // Parsing with QTextDocument counts only the anchors that the rich text engine keeps, rather
  // than every name found in the raw HTML.
  QTextDocument doc;
  doc.setHtml(html);
  QSet<QString> names;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      for (const QString& name : it.fragment().charFormat().anchorNames()) names.insert(name);
    }
  }
  return names;
}

QStringList helpPages() {
  // Sorted by name, so the list can be compared with the sorted file names taken from the
  // contents.
  return QDir(QStringLiteral(":/help")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// "" when the URL leads to an existing page and anchor, else what is wrong.
std::string checkUrl(const QUrl& url) {
  const QString resource = HelpTopics::resourcePath(url);
  const QString html = pageText(resource);
  if (html.isEmpty()) return "no page " + url.toString().toStdString();
  // A URL without a fragment only needs its page to exist.
  if (url.hasFragment() && !anchorsOf(html).contains(url.fragment())) {
    return "no anchor " + url.toString().toStdString();
  }
  return {};
}

}  // namespace

TEST(HelpPages, EveryContextIdOfTheProgramHasATopic) {
  const QList<int> ids{1006, 1007, 1008, 1010, 1013, 1020, 1021, 1028, 1036, 1040,
                       1042, 1044, 1045, 1050, 1053, 1060, 1061, 1073, 1075, 1080, 1111};
  // The whole list is compared, so adding or removing a context id fails until this list is
  // changed too.
  EXPECT_EQ(HelpTopics::knownContextIds(), ids);
  for (int id : ids) {
    const QUrl url = HelpTopics::topicUrl(id);
    ASSERT_FALSE(url.isEmpty()) << id;
    EXPECT_EQ(checkUrl(url), "") << id;
  }
  EXPECT_EQ(checkUrl(HelpTopics::contentsUrl()), "");
  EXPECT_EQ(checkUrl(HelpTopics::helpOnHelpUrl()), "");
  // These two checks show that checkUrl does report a missing anchor and a missing page.
  EXPECT_NE(checkUrl(QUrl("qrc:/help/workspace.html#no-such-anchor")), "");
  EXPECT_NE(checkUrl(QUrl("qrc:/help/no-such-page.html")), "");
  // Ids that are not in the list give an empty URL.
  EXPECT_TRUE(HelpTopics::topicUrl(0).isEmpty());
  EXPECT_TRUE(HelpTopics::topicUrl(9999).isEmpty());
}

TEST(HelpPages, TopicsThatShareAPageUseAnchors) {
  EXPECT_EQ(HelpTopics::topicUrl(1006).fragment(), "status-panel");
  EXPECT_EQ(HelpTopics::topicUrl(1040).fragment(), "pan-window");
  EXPECT_EQ(HelpTopics::topicUrl(1053).fragment(), "segment-preview");
  EXPECT_EQ(HelpTopics::topicUrl(1044).fragment(), "printer-selection");
  EXPECT_FALSE(HelpTopics::topicUrl(1073).hasFragment());
}

TEST(HelpPages, ContentsListsEveryPageOnce) {
  QStringList listed;
  for (const auto& entry : HelpTopics::contents()) {
    EXPECT_EQ(checkUrl(entry.url), "") << entry.title.toStdString();
    EXPECT_FALSE(entry.title.isEmpty());
    listed << entry.url.fileName();
  }
  listed.sort();
  // Comparing with every page file makes a page that is missing from the contents, or listed
  // twice, fail.
  EXPECT_EQ(listed, helpPages());
}

TEST(HelpPages, EveryLinkInEveryPageLeadsSomewhere) {
  // Only double-quoted href values are taken from the raw HTML.
  static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
  const QStringList pages = helpPages();
  // Requiring a minimum page count keeps an empty help folder from passing without checking
  // anything.
  ASSERT_GE(pages.size(), 19);
  for (const QString& page : pages) {
    const QUrl base(QStringLiteral("qrc:/help/") + page);
    const QString html = pageText(QStringLiteral(":/help/") + page);
    for (auto m = href.globalMatch(html); m.hasNext();) {
      // Relative links are resolved against the page's own qrc URL; links with any other scheme
      // are skipped.
      const QUrl target = base.resolved(QUrl(m.next().captured(1)));
      if (target.scheme() != QLatin1String("qrc")) continue;
      EXPECT_EQ(checkUrl(target), "") << "link in " << page.toStdString();
    }
  }
}

TEST(HelpPages, PagesAreWrittenForUsers) {
  // Matches spec, specs, specification or specifications as whole words, and "Part" followed by a
  // digit, in any case.
  static const QRegularExpression forbidden(QStringLiteral("\\bspec(ification)?s?\\b|\\bPart \\d"),
                                            QRegularExpression::CaseInsensitiveOption);
  for (const QString& page : helpPages()) {
    const QString html = pageText(QStringLiteral(":/help/") + page);
    QTextDocument doc;
    doc.setHtml(html);
    // Every page needs a title and more than 300 characters of plain text.
    EXPECT_FALSE(doc.metaInformation(QTextDocument::DocumentTitle).isEmpty()) << page.toStdString();
    const QString text = doc.toPlainText();
    EXPECT_GT(text.size(), 300) << page.toStdString() << " is too thin to help";
    const auto m = forbidden.match(text);
    EXPECT_FALSE(m.hasMatch()) << page.toStdString() << ": " << m.captured().toStdString();
  }
}
