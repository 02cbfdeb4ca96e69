/*
 * Checks what a press of the back key does to the stack of open dialogs. Each case opens its
 * dialogs, lets the opening animation finish, presses back and compares the names left on the
 * stack. It also counts the button sound and asks the input whether the press is still waiting for
 * a taker. One test goes through the kinds of dialog, the other through repeated presses until the
 * stack is empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "screens/NoticeComponent.h"
#include "screens/PauseComponent.h"
#include "screens/PomelixBoxComponent.h"
#include "screens/PomelixResultComponent.h"
#include "screens/PomelixStoreComponent.h"
#include "screens/SettingComponent.h"
#include "tests/screens/ScreensFixture.h"

using screenstest::ScreensFixture;

namespace {

class BackKey : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    UseTerms();
  }
  // The press is only recorded by the input; the frame after it gives the dialogs the chance to
  // act on it.
  void Back() {
    engine::Input::PressBack();
    Frames(1);
  }
};

}  // namespace

TEST_F(BackKey, BackClosesTheTopDialogAsItsOwnCloseButtonWould) {
  struct Case {
    const char* why;
    std::function<void()> open;
    std::vector<std::string> after;  // the dialog stack after one back
  };
  // Set by the callbacks of the chest room and the pause dialog and checked after the loop, so
  // closing them must also have run their actions.
  bool resumed = false, chestClosed = false;
  const Case cases[] = {
      {"the skin store closes by its X", [] { Pomelix::PomelixStoreComponent::CreateAndPop(); }, {}},
      {"the settings close", [] { SettingComponent::CreateAndPop(); }, {}},
      {"the chest room closes through its X, which runs its close action",
       [&] { Pomelix::PomelixBoxComponent::CreateAndPop([&] { chestClosed = true; }); }, {}},
      {"the pause dialog resumes, the phone's back on a pause screen",
       [&] { PauseComponent::CreateAndPop([&] { resumed = true; }, [] {}); }, {}},
      {"only the top dialog closes: a notice over the store",
       [] {
         Pomelix::PomelixStoreComponent::CreateAndPop();
         NoticeComponent::CreateAndPopYes("info", [] {});
       },
       {"SkinView"}},
      {"the result screen has no close button and stays",
       [] { Pomelix::PomelixResultComponent::CreateAndPop(false, 1, 0, 1.0f, [](bool) {}); }, {"ResultView"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Clears what the previous case left open, such as the store under its notice.
    Dialogs().CloseAll();
    Frames(1);
    c.open();
    Frames(15);  // opened, animation over
    NewSounds("button");
    engine::Input::PressBack();
    const int clicks = CountPlays("button", 1);
    EXPECT_EQ(Stack(), c.after);
    // Only the result screen expects silence. The size alone would not tell, since the notice case
    // also leaves one dialog but does click.
    EXPECT_EQ(clicks, c.after.size() == 1 && c.after[0] == "ResultView" ? 0 : 1) << "the button's sound";
    // False means the press was already used up, even by the result screen, which stays open.
    EXPECT_FALSE(engine::Input::ConsumeBack()) << "back went on to someone else as well";
  }
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(chestClosed);
}

TEST_F(BackKey, EachPressClosesOneDialogAndWithNoneOpenBackIsLeftAlone) {
  Pomelix::PomelixStoreComponent::CreateAndPop();
  SettingComponent::CreateAndPop();
  Frames(15);
  ASSERT_EQ(Stack(), (std::vector<std::string>{"SkinView", "SettingView"}));
  Back();
  EXPECT_EQ(Stack(), std::vector<std::string>{"SkinView"});
  Frames(15);
  Back();
  EXPECT_TRUE(Stack().empty());
  // Nothing open: nothing happens (the frame's end logs that nothing took it).
  NewSounds("button");
  engine::Input::PressBack();
  EXPECT_EQ(CountPlays("button", 2), 0);
  EXPECT_TRUE(Stack().empty());
}
