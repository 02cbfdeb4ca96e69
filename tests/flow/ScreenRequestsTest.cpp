// The flow's requests of the dialogs without the dialogs: each is logged, and what a flow waits on
// answers on its own a moment later; with a hook installed the hook gets the request instead.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/PlayerMan.h"
#include "flow/ScreenRequests.h"
#include "flow/StoreMan.h"
#include "tests/support/GameTestSupport.h"

using Pomelix::ScreenRequests;

namespace {

// The hooks are static, so they are reset before and after each test; one left installed would
// take the next test's requests.
class Requests : public servicestest::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    ScreenRequests::Reset();
  }
  void TearDown() override {
    ScreenRequests::Reset();
    GameFixture::TearDown();
  }
  // A member and not a local of the request, because the callbacks hold a reference to it and run
  // only after the delay.
  std::vector<std::string> answers;
};

// One request made with no hook installed, and what has to come back from it.
struct StandIn {
  const char* why;
  std::function<void(std::vector<std::string>&)> request;  // makes the request, noting answers
  const char* logged;                                       // the line that names it
  std::vector<std::string> answer;                          // what arrives after the delay
};

const StandIn kStandIns[] = {
    {"a reward dialog closes, nothing watched",
     [](auto& a) { ScreenRequests::ItemDialog(nullptr, "+500", [&a](bool w) { a.push_back(w ? "watched" : "closed"); }); },
     "I GetItemComponent.CreateAndPop(+500)", {"closed"}},
    {"an offer is declined",
     [](auto& a) {
       ScreenRequests::WatchAdsDialog(nullptr, "tips", "free", 1.0f, "pass_free_skin",
                                      [&a](bool w) { a.push_back(w ? "watched" : "declined"); }, "open_box");
     },
     "I GetItemComponent.CreateAndPopWatchAds(tips, free, pass_free_skin)", {"declined"}},
    {"the slot view ends", [](auto& a) { ScreenRequests::SlotView(7, {5, 10}, [&a] { a.push_back("ended"); }); },
     "I LuckySpinComponent.CreateAndPop(7)", {"ended"}},
    {"the chest room closes", [](auto& a) { ScreenRequests::ChestRoom([&a] { a.push_back("closed"); }); },
     "I PomelixBoxComponent.CreateAndPop()", {"closed"}},
    {"the wheel closes with no reward shown",
     [](auto& a) { ScreenRequests::Wheel(nullptr, [&a](bool shown) { a.push_back(shown ? "shown" : "none"); }); },
     "I PomelixWheelComponent.CreateAndPop()", {"none"}},
    {"the daily bonus has nothing to answer", [](auto&) { ScreenRequests::DailyBonus(); },
     "I PomelixDailyBonusComponent.CreateAndPop()", {}},
};

}  // namespace

TEST_F(Requests, WithoutTheDialogsEachRequestIsLoggedAndAnswersAMomentLater) {
  for (const StandIn& s : kStandIns) {
    SCOPED_TRACE(s.why);
    answers.clear();
    // Cleared for each row, so a match cannot come from a line that an earlier request logged.
    logLines.clear();
    s.request(answers);
    EXPECT_TRUE(Logged(s.logged));
    EXPECT_TRUE(answers.empty()) << "not at once: the flow's next step comes after the dialog";
    // Checks 0.1 s before the delay ends and 0.1 s after it. The second wait also lets the answer
    // arrive before the next row starts.
    Seconds(ScreenRequests::kStandInDelaySeconds - 0.1);
    EXPECT_TRUE(answers.empty());
    Seconds(0.2);
    EXPECT_EQ(answers, s.answer);
  }
  EXPECT_FALSE(ScreenRequests::HasDialog());
  EXPECT_FALSE(ScreenRequests::ChestRoomOnTop());
}

TEST_F(Requests, AnInstalledHookGetsTheRequestAndNoStandInAnswers) {
  std::vector<std::string> calls;
  ScreenRequests::itemDialog = [&](engine::SpritePtr, const std::string& count, std::function<void(bool)>) {
    calls.push_back("item " + count);
  };
  ScreenRequests::wheel = [&](std::function<void()>, std::function<void(bool)>) { calls.push_back("wheel"); };
  ScreenRequests::chestRoomOnTop = [] { return true; };
  bool answered = false;
  ScreenRequests::ItemDialog(nullptr, "+1", [&](bool) { answered = true; });
  ScreenRequests::Wheel(nullptr, [&](bool) { answered = true; });
  Seconds(ScreenRequests::kStandInDelaySeconds + 0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"item +1", "wheel"}));
  EXPECT_FALSE(answered) << "the dialog answers, not a stand-in";
  EXPECT_TRUE(ScreenRequests::ChestRoomOnTop());
  EXPECT_FALSE(Logged("I GetItemComponent.CreateAndPop(+1)"));
}

TEST_F(Requests, AVideoWithoutACallbackPaysWhenTheStandInRewardDialogCloses) {
  // The player data has to be initialised before the balance is read; this fixture's SetUp() does
  // not do it.
  Pomelix::PlayerMan::Instance()->InitData();
  const int before = Pomelix::PlayerMan::Instance()->GetDiamonds();
  Pomelix::StoreMan::Instance()->OnRewardedVideoRewarded();  // a paid-out video nobody asked a callback for
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetDiamonds(), before) << "paid when the reward dialog closes";
  Seconds(ScreenRequests::kStandInDelaySeconds + 0.1);
  EXPECT_EQ(Pomelix::PlayerMan::Instance()->GetDiamonds(), before + Pomelix::StoreMan::kWatchAdsDiamonds);
}
