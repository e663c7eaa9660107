// The frame's command registry: lookup without regard to case, the state handed to state
// buttons, tools without an action, a tool bound twice; on the frame, the registry and the
// tool catalogue name the same tools, and the tools marked as needing an image are the
// ones switched with the images.

#include "app/CommandRegistry.h"
#include "app/FrameCatalogue.h"
#include "app/ui/FrameCommands.h"
#include "FrameFixture.h"

#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace qx::test {
namespace {

TEST(CommandRegistry, RunsTheBoundActionWithTheToolState) {
  CommandRegistry r;
  QStringList ran;
  r.bind("ID_Open", [&] { ran << "open"; });
  r.bindToggle("ID_ScrollLock", [&](bool on) { ran << (on ? "lock on" : "lock off"); }, CommandRegistry::Needs::Image);
  r.declare("ID_ZoomList", CommandRegistry::Needs::Image);
  r.declare("ID_FileMN");

  const struct {
    const char* id;
    int state;
    bool known;
    const char* ran;  // nullptr: nothing runs
  } cases[] = {
      {"id_open", 0, true, "open"},          {"ID_OPEN", 1, true, "open"},
      {"ID_ScrollLock", 1, true, "lock on"}, {"id_scrolllock", 0, true, "lock off"},
      {"ID_ZoomList", 1, true, nullptr},     {"ID_Nothing", 1, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ran.clear();
    EXPECT_EQ(r.contains(c.id), c.known);
    EXPECT_EQ(r.run(c.id, c.state), c.known);
    EXPECT_EQ(ran, c.ran ? QStringList{c.ran} : QStringList{});
  }
  EXPECT_EQ(r.ids(), QStringList({"ID_Open", "ID_ScrollLock", "ID_ZoomList", "ID_FileMN"}));
  EXPECT_EQ(r.imageToolIds(), QStringList({"ID_ScrollLock", "ID_ZoomList"}));
  // A second binding of a tool, in any spelling, is refused: it would take the first one's clicks.
  EXPECT_THROW(r.bind("id_open", [] {}), std::logic_error);
  EXPECT_THROW(r.declare("ID_SCROLLLOCK"), std::logic_error);
}

class FrameRegistry : public FrameFixture {};

// Every tool of the frame's catalogue is bound, and nothing is bound that the catalogue
// lacks: a tool added to one side only is caught here.
TEST_F(FrameRegistry, BindsEveryToolOfTheCatalogueAndNoOther) {
  const CommandRegistry& registry = frame->commands().registry();
  for (const QString& id : tools().ids()) EXPECT_TRUE(registry.contains(id)) << id.toStdString() << " has no handler";
  for (const QString& id : registry.ids()) EXPECT_TRUE(tools().contains(id)) << id.toStdString() << " is no tool";
  EXPECT_FALSE(tools().contains("ID_ZoomQuality"));
}

TEST_F(FrameRegistry, ImageToolsLeaveFileEditAndHelpAvailable) {
  const QStringList ids = frame->commands().registry().imageToolIds();
  EXPECT_EQ(ids.size(), 41);  // the 39 of the frame's catalogue, Depth Pairs and Digitize Curve
  EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
  for (const QString& id : ids) EXPECT_TRUE(tools().contains(id)) << id.toStdString();
  for (const QString& id : segmentationToolIds() + annotationToolIds()) EXPECT_TRUE(ids.contains(id)) << id.toStdString();
  for (const char* id : {"ID_FileMN", "ID_Editmn", "ID_Helpmn", "ID_Open", "ID_Exit", "ID_Preferences", "ID_Copy"})
    EXPECT_FALSE(ids.contains(id)) << id;

  frame->commands().enableImageCommands(false);
  for (const char* id : {"ID_Toolsmn", "ID_Viewmn", "ID_OptionsMN", "ID_Save", "ID_ZoomList"})
    EXPECT_FALSE(tools().isEnabled(id)) << id;
  for (const char* id : {"ID_FileMN", "ID_Editmn", "ID_Helpmn", "ID_Open", "ID_Exit", "ID_Preferences"})
    EXPECT_TRUE(tools().isEnabled(id)) << id;
  frame->commands().enableImageCommands(true);
  for (const QString& id : ids) {  // a hidden tool (those for two images) is never enabled
    if (tools().isVisible(id)) {
      EXPECT_TRUE(tools().isEnabled(id)) << id.toStdString();
    }
  }
}

}  // namespace
}  // namespace qx::test
