/*
 * Covers three small views: the notice with one or two buttons, the tip and the rolling
 * multiplier. The notice tests click a button and record which action ran and whether a dialog was
 * still open at that moment. The multiplier tests sample the label frame by frame and rebuild the
 * sequence of displays from its changes. Both views have to be off the stack before they call
 * back, because an action may open the next dialog.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "screens/LuckySpinComponent.h"
#include "screens/NoticeComponent.h"
#include "screens/TipsComponent.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

class Notice : public ScreensFixture {};

}  // namespace

TEST_F(Notice, EachButtonClosesTheNoticeAndThenRunsItsAction) {
  struct Row {
    const char* why;
    bool yesNo;
    const char* button;
    const char* expected;  // the action that ran
  };
  const Row rows[] = {
      {"OK runs the OK action", false, "Panel/Yes/BtnOk", "ok"},
      {"the close button of the one-button notice confirms", false, "Panel/BtnClose", "ok"},
      {"yes runs the OK action", true, "Panel/YesNo/BtnYes", "ok"},
      {"no runs only the no action", true, "Panel/YesNo/BtnNo", "no"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    std::vector<std::string> ran;
    // Starts as true, so an action that never runs fails the check below instead of passing
    // unnoticed.
    bool openWhenRun = true;
    auto note = [&](const char* what) {
      // The name is captured by value because the parameter is gone once note returns. The rest is
      // captured by reference and lives until the end of this row.
      return [&, what] {
        ran.push_back(what);
        openWhenRun = Dialogs().HasDialog();
      };
    };
    if (row.yesNo) {
      NoticeComponent::CreateAndPopYesNo("sure?", "yes", "no", note("ok"), note("no"));
    } else {
      NoticeComponent::CreateAndPopYes("done", note("ok"));
    }
    // Lets the opening animation of 0.2 seconds finish before the click.
    Seconds(0.3);
    Click(std::string("Canvas/NoticeView/") + row.button);
    // Comparing the whole list also proves that the action ran once and that the other one did not
    // run.
    EXPECT_EQ(ran, std::vector<std::string>{row.expected});
    EXPECT_FALSE(openWhenRun) << "the notice is already gone when its action runs";
    EXPECT_TRUE(Stack().empty());
  }
}

TEST_F(Notice, TheTwoFormsShowTheirOwnButtonsAndTexts) {
  NoticeComponent::CreateAndPopYes("all done", nullptr);
  EXPECT_TRUE(ActiveAt("Canvas/NoticeView/Panel/Yes"));
  EXPECT_FALSE(ActiveAt("Canvas/NoticeView/Panel/YesNo"));
  EXPECT_TRUE(ActiveAt("Canvas/NoticeView/Panel/BtnClose"));
  EXPECT_EQ(TextAt("Canvas/NoticeView/Panel/Info"), "all done");
  EXPECT_EQ(TextAt("Canvas/NoticeView/Panel/Yes/BtnOk/Label"), "ok_title") << "the term, untranslated without a table";
  // Both forms use the same object path, so the first has to go before the second can be looked
  // up.
  Dialogs().CloseAll();

  NoticeComponent::CreateAndPopYesNo("sure?", "yes", "no", nullptr, nullptr);
  EXPECT_FALSE(ActiveAt("Canvas/NoticeView/Panel/Yes"));
  EXPECT_TRUE(ActiveAt("Canvas/NoticeView/Panel/YesNo"));
  EXPECT_FALSE(ActiveAt("Canvas/NoticeView/Panel/BtnClose")) << "no close button on a question";
  EXPECT_EQ(TextAt("Canvas/NoticeView/Panel/YesNo/BtnYes/Label"), "yes");
  EXPECT_EQ(TextAt("Canvas/NoticeView/Panel/YesNo/BtnNo/Label"), "no");
}

TEST_F(Notice, ATipShowsItsTextInFrontOfEverythingAndRemovesItself) {
  NoticeComponent::CreateAndPopYes("under the tip", nullptr);
  TipsComponent::CreateAndPop("hello");
  // Children are drawn in order, so the last one is in front.
  EXPECT_EQ(canvas->transform().children().back()->sceneObject().name, "TipsView");
  EXPECT_EQ(TextAt("Canvas/TipsView/Body/Label"), "hello");
  EXPECT_EQ(Stack(), std::vector<std::string>{"NoticeView"}) << "a tip is not a dialog";
  Seconds(2.2);
  EXPECT_EQ(engine::Engine::Get().scenes().FindObject("Canvas/TipsView"), nullptr);
}

namespace {

class SlotView : public ScreensFixture {
 public:
  /// What the multiplier label showed, one entry per change, with the frame it changed at.
  struct Display {
    std::string text;
    uint64_t frame;
  };
  // Reads the label once before each frame and keeps a value only when it differs from the last
  // one kept. Two equal values in a row therefore appear as one entry.
  std::vector<Display> Watch(double seconds) {
    std::vector<Display> shown;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      const std::string now = TextAt("Canvas/SlotView/Panel/Frame/Multi");
      // Empty text is skipped, so frames without a visible label, such as those after the view has
      // closed, add nothing.
      if (!now.empty() && (shown.empty() || shown.back().text != now)) shown.push_back({now, engine::Time::frameCount()});
      Frames(1);
    }
    return shown;
  }
};

}  // namespace

TEST_F(SlotView, TenDisplaysThreeTenthsApartSettleOnTheDrawnValueThenCloseAfterASecond) {
  // Neighbouring rolling values differ, so every display is seen as a change of the label.
  engine::Random::QueueInts({5, 6, 7, 8, 9, 10, 5, 6, 7});
  int closedCalls = 0;
  bool openAtCallback = true;
  LuckySpinComponent::CreateAndPop(8, {5, 10}, [&] {
    ++closedCalls;
    openAtCallback = Dialogs().HasDialog();
  });
  // Nine gaps of 0.3 seconds and the last second before closing make 3.7 seconds, so 4.2 covers
  // the whole run and the callback.
  const std::vector<Display> shown = Watch(4.2);
  std::vector<std::string> texts;
  for (const auto& d : shown) texts.push_back(d.text);
  // The first nine values are the queued ones. The tenth is the 8 passed to CreateAndPop, which is
  // not drawn here.
  EXPECT_EQ(texts, (std::vector<std::string>{"X5", "X6", "X7", "X8", "X9", "X10", "X5", "X6", "X7", "X8"}));
  // 0.3 seconds at 60 frames a second are 18 frames.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i].frame - shown[i - 1].frame, 18u) << "display " << i;
  EXPECT_EQ(LinesStarting("I LuckySpin display").size(), 10u);
  EXPECT_EQ(closedCalls, 1);
  EXPECT_FALSE(openAtCallback) << "the callback comes after the view closed";
}

TEST_F(SlotView, RollingValuesStayInTheRangeWhateverTheyAre) {
  engine::Random::Seed(99);
  LuckySpinComponent::CreateAndPop(300, {100, 500}, nullptr);
  const std::vector<Display> shown = Watch(4.2);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, "X300");
  for (const auto& d : shown) {
    // Drops the leading X, so "X300" becomes 300.
    const int v = std::stoi(d.text.substr(1));
    EXPECT_GE(v, 100);
    EXPECT_LE(v, 500);
  }
  // The draws are not scripted here, so equal neighbours may have merged in the sampled list; the
  // log still has one line per display.
  EXPECT_EQ(LinesStarting("I LuckySpin display").size(), 10u);
  EXPECT_TRUE(Stack().empty());
}
