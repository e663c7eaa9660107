// The decisions of loading a set, without a window: which file counts as failed, which
// panes close or lose their images, what is shown and how the set ends, for the events
// of a load in the order they arrive.

#include "LoadResultPrint.h"
#include "workspace/SetLoad.h"

#include <gtest/gtest.h>
#include <vector>

namespace qx {
namespace {

constexpr LoadResult kOk = LoadResult::Loaded, kFail = LoadResult::Failed, kStop = LoadResult::Cancelled;

// One event after the headers: pane `pane`'s decoding ended `how`, or (esc) the user
// confirmed Esc with `decoding` still decoding. `stopFrom`: the first pane whose decoding
// is to stop, -1 none.
struct Step {
  bool esc;
  int pane;
  LoadResult how;
  int stopFrom;
  QList<bool> decoding = {};
};
Step decoded(int pane, LoadResult how, int stopFrom = -1) { return {false, pane, how, stopFrom}; }
Step escWith(QList<bool> decoding, int stopFrom) { return {true, -1, kStop, stopFrom, std::move(decoding)}; }

struct Case {
  const char* name;
  int files;
  std::vector<LoadResult> headers;  // as they ended; one not kOk is the last read
  bool askResolutions;
  PaneClosing closedAtHeaders;
  std::vector<Step> decodes;
  int panesAtEnd;
  LoadResult result;
  QList<int> cleared;
  PaneClosing closedAtEnd;
  QString message;  // the path of the error shown, empty none
  bool resample;
};

QString pathOf(int pane) { return QStringLiteral("/logs/%1.tif").arg(pane); }

TEST(SetLoad, EventsOfASetLoadDecideHowItEnds) {
  const Case cases[] = {
      {"every file loads", 3, {kOk, kOk, kOk}, true, {}, {decoded(2, kOk), decoded(0, kOk), decoded(1, kOk)}, 3, kOk, {}, {}, {}, true},
      {"the second of three files refused at its header",
       3, {kOk, kFail}, false, {1, false}, {decoded(0, kOk)}, 2, kFail, {}, {}, {}, false},
      {"the first file refused closes nothing but empties its pane",
       3, {kFail}, false, {0, true}, {}, 3, kFail, {1, 2}, {}, {}, false},
      {"a header cancelled", 2, {kOk, kStop}, false, {1, false}, {decoded(0, kOk)}, 2, kStop, {}, {}, {}, false},
      {"pane 1 fails while decoding after pane 2 finished",
       3, {kOk, kOk, kOk}, true, {}, {decoded(2, kOk), decoded(1, kFail, 2), decoded(0, kOk)}, 3, kFail, {2}, {1, false},
       pathOf(1), false},
      {"an earlier pane failing later takes the place of the first failure",
       3, {kOk, kOk, kOk}, true, {}, {decoded(2, kFail, 3), decoded(1, kFail, 2), decoded(0, kOk)}, 3, kFail, {2},
       {1, false}, pathOf(1), false},
      {"a later pane failing changes nothing",
       3, {kOk, kOk, kOk}, true, {}, {decoded(0, kFail, 1), decoded(2, kFail, 3), decoded(1, kStop, 2)}, 3, kFail, {1, 2},
       {0, true}, pathOf(0), false},
      {"a decoding stopped shows no message",
       2, {kOk, kOk}, true, {}, {decoded(1, kStop, 2), decoded(0, kOk)}, 2, kStop, {}, {1, false}, {}, false},
      {"Esc confirmed while pane 0 is done and pane 1 decodes",
       3, {kOk, kOk, kOk}, true, {}, {decoded(0, kOk), escWith({false, true, true}, 1)}, 3, kStop, {2}, {1, false}, {}, false},
      {"Esc confirmed with nothing left decoding",
       2, {kOk, kOk}, true, {}, {decoded(0, kOk), escWith({false, false}, -1)}, 2, kOk, {}, {}, {}, true},
      {"a single file failing", 1, {kOk}, false, {}, {decoded(0, kFail, 1)}, 1, kFail, {}, {0, true}, pathOf(0), false},
      {"a failed pane closed meanwhile is not closed again",
       3, {kOk, kOk, kOk}, true, {}, {decoded(2, kFail, 3)}, 2, kFail, {}, {}, pathOf(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLoad load;
    load.start();
    EXPECT_TRUE(load.running());
    for (size_t i = 0; i < c.headers.size(); ++i)
      EXPECT_EQ(load.headerEnded(int(i), c.headers[i]), c.headers[i] == kOk) << "header " << i;
    EXPECT_EQ(load.askResolutions(c.files), c.askResolutions);
    load.setResampleAgreed(true);
    EXPECT_EQ(load.closingAfterHeaders(c.files), c.closedAtHeaders);
    for (const Step& s : c.decodes) {
      if (s.esc)
        EXPECT_EQ(load.escConfirmed(s.decoding), s.stopFrom);
      else
        EXPECT_EQ(load.decodeEnded(s.pane, s.how, {pathOf(s.pane), 7, QStringLiteral("damaged")}), s.stopFrom)
            << "pane " << s.pane;
    }
    const SetLoadEnd end = load.finish(c.panesAtEnd);
    EXPECT_FALSE(load.running());
    EXPECT_EQ(end.result, c.result);
    EXPECT_EQ(load.result(), c.result);
    EXPECT_EQ(end.clearedPanes, c.cleared);
    EXPECT_EQ(end.closing.pane, c.closedAtEnd.pane);
    EXPECT_EQ(end.closing.keepEmpty, c.closedAtEnd.keepEmpty);
    EXPECT_EQ(end.message ? end.message->path : QString(), c.message);
    if (end.message) {
      EXPECT_EQ(end.message->number, 7);
    }
    EXPECT_EQ(end.resample, c.resample);
  }
}

TEST(SetLoad, ANewSetForgetsTheLastOnesFailureAndACancelEndsNothing) {
  SetLoad load;
  load.start();
  load.headerEnded(0, kOk);
  load.decodeEnded(0, kFail, {pathOf(0), 1, {}});
  load.finish(1);
  load.start();
  EXPECT_EQ(load.failedFile(), -1);
  EXPECT_EQ(load.result(), kOk);
  EXPECT_TRUE(load.headerEnded(0, kOk));
  load.cancel();
  EXPECT_FALSE(load.running());
  EXPECT_EQ(load.result(), kOk);
}

}  // namespace
}  // namespace qx
