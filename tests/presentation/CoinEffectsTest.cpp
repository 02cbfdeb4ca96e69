/*
 * Runs coin flights and the animated diamond counter frame by frame and checks their timing,
 * callbacks and final state. The flight tests start EffectMan's Play with a minimal coin template,
 * then follow the coins under the canvas and the stage given to the callback: 0 for the first
 * landing, 1 for the last. The counter tests change the player's diamonds and read the label after
 * each frame. The last test drives NumberAnimation alone on an engine it creates and shuts down
 * itself. Frame counts assume 60 frames per second, so 0.8 s is 48 frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "data/PlayerMan.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Text.h"
#include "flow/RegisterFlow.h"
#include "presentation/DiamondsComponent.h"
#include "presentation/EffectMan.h"
#include "presentation/NumberAnimation.h"
#include "presentation/RegisterPresentation.h"
#include "services/AppsMan.h"
#include "services/RegisterServices.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

class CoinFlight : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    // Component registration outlasts a single test, so the static runs it once per process, while
    // the canvas and the coin template are made anew for each test.
    static const bool registered = [] {
      engine::RegisterUiComponents();
      RegisterPresentationComponents();
      // The counter shows the running title's total: the services and this title's route answer it.
      RegisterServicesComponents();
      RegisterFlowComponents();
      return true;
    }();
    (void)registered;
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    std::string error;
    // A name and a RectTransform are all a flight needs here. The tests find the flying copies by
    // the name "Coin", so it must match the one they compare with.
    coin = engine::ObjectTemplate::Parse(R"({"name": "Coin", "components": [{"type": "RectTransform", "sizeDelta": [64, 64]}]})",
                                         "Coin", error);
    ASSERT_TRUE(coin) << error;
    Frames(1);  // flights start inside a frame (a button press), with that frame's time step
  }
  /// Coins under the canvas now.
  int CoinsOnScreen() const {
    int n = 0;
    // The comparison adds 0 or 1. Looking at direct children is enough because the coins are
    // placed straight under the canvas.
    for (engine::Transform* c : canvas->transform().children()) n += c->sceneObject().name == "Coin";
    return n;
  }
  engine::SceneObject* canvas = nullptr;
  std::shared_ptr<engine::ObjectTemplate> coin;
};

}  // namespace

TEST_F(CoinFlight, TenCoinsLeaveWithinAThirdOfASecondAtMostOnePerFrameAfterTheFirst) {
  std::vector<int> finished;
  EffectMan::Instance()->Play(0, coin, {100, 300, 0}, {600, 1200, 0}, 10, [&](int s) { finished.push_back(s); });
  std::vector<int> emittedPerFrame;
  int emittedSoFar = EffectMan::Instance()->FlyingCoins();
  emittedPerFrame.push_back(emittedSoFar);  // at Play itself: the first coin leaves at once
  // 18 frames are 0.3 s. The path is about 1030 units long, so a coin needs roughly 1030 / 2500 *
  // 2.56 = 1.05 s to land; until then the count can only rise, and each rise is a coin leaving.
  for (int frame = 0; frame < 18; ++frame) {
    Frames(1);
    const int now = EffectMan::Instance()->FlyingCoins();  // nothing lands this early
    emittedPerFrame.push_back(now - emittedSoFar);
    emittedSoFar = now;
  }
  EXPECT_EQ(emittedPerFrame.front(), 1);
  for (size_t i = 1; i < emittedPerFrame.size(); ++i) EXPECT_LE(emittedPerFrame[i], 1) << "frame " << i;
  EXPECT_EQ(emittedSoFar, 10) << "all ten have left within 0.3 s";
  EXPECT_EQ(CoinsOnScreen(), 10);
  EXPECT_TRUE(finished.empty());
}

TEST_F(CoinFlight, TheFirstArrivalAndTheLastAreReportedOnceEachAndEveryCoinIsGone) {
  std::vector<std::pair<int, int>> reports;  // (stage, coins still flying)
  const glm::vec3 target{600, 1200, 0};
  EffectMan::Instance()->Play(0, coin, {100, 300, 0}, target, 10, [&](int s) {
    // Reading the count inside the callback fixes the order: a landed coin leaves the count before
    // its landing is reported, so the last report must see 0.
    reports.emplace_back(s, EffectMan::Instance()->FlyingCoins());
  });
  // A coin needs about ln(10) / 0.9 = 2.56 fly times; the fly time is |target - source| / 2500.
  const float flyTime = glm::length(target - glm::vec3{100, 300, 0}) / 2500.0f;
  // The extra half second covers the coins that leave later, up to 0.3 s after the first.
  Seconds(flyTime * 2.56 + 0.5);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].first, 0);
  EXPECT_GT(reports[0].second, 0) << "the first report comes while the others still fly";
  EXPECT_EQ(reports[1], std::make_pair(1, 0));
  EXPECT_EQ(CoinsOnScreen(), 0);
}

TEST_F(CoinFlight, ACoinFliesFromItsScatterPointToTheTarget) {
  // Scatter points are random; the seed makes this flight the same on every run.
  engine::Random::Seed(11);
  EffectMan::Instance()->Play(0, coin, {100, 300, 0}, {600, 1200, 0}, 1, nullptr);
  engine::SceneObject* c = nullptr;
  for (engine::Transform* t : canvas->transform().children()) {
    if (t->sceneObject().name == "Coin") c = &t->sceneObject();
  }
  ASSERT_NE(c, nullptr);
  // The Ref turns empty when the coin is destroyed, which ends the loop below. The raw pointer
  // would dangle at that moment.
  const engine::Ref<engine::SceneObject> ref(c);
  float lastDistance = 1e9f;
  int closerFrames = 0;
  // 120 frames are 2 s, well beyond the flight of about 1.05 s, so a coin that never lands ends
  // the loop and fails the check after it.
  for (int i = 0; i < 120 && ref; ++i) {
    const float d = glm::length(ref->transform().position() - glm::vec3{600, 1200, 0});
    closerFrames += d < lastDistance;
    lastDistance = d;
    Frames(1);
  }
  EXPECT_FALSE(ref) << "landed and destroyed";
  EXPECT_GT(closerFrames, 20);
  // A null callback is allowed: the landing then writes this log line instead of calling it.
  EXPECT_TRUE(Logged("I onFinish onFinish onFinish == null"));
}

TEST_F(CoinFlight, ACoinWhoseObjectVanishedStillLandsSoTheRewardIsPaid) {
  int firstArrivals = 0;
  EffectMan::Instance()->Play(0, coin, {100, 300, 0}, {600, 1200, 0}, 3, [&](int s) { firstArrivals += s == 0; });
  Frames(1);
  // Iterates over a copy, so destroying coins cannot disturb the list being walked.
  for (engine::Transform* t : std::vector<engine::Transform*>(canvas->transform().children())) {
    if (t->sceneObject().name == "Coin") engine::Destroy(&t->sceneObject());
  }
  // Two frames are far shorter than a flight, so a report by now can only come from treating a
  // vanished coin as landed.
  Frames(2);
  EXPECT_EQ(firstArrivals, 1);
}

namespace {

class Counter : public CoinFlight {
 public:
  void SetUp() override {
    // The base set-up comes first: it registers the components and creates the canvas that the
    // counter is parented to.
    CoinFlight::SetUp();
    AppsMan::Instance()->SelectApp(AppName::Pomelix);
    Pomelix::PlayerMan::Instance()->InitData();
    engine::SceneObject* view = engine::SceneObject::Create("Counter", &canvas->transform());
    engine::SceneObject* labelObject = engine::SceneObject::Create("Amount", &view->transform());
    label = labelObject->AddComponent<engine::Text>();
    view->AddComponent<DiamondsComponent>()->lblDiamond = label;
  }
  /// The label's texts, one per frame, for n frames.
  std::vector<std::string> Run(int n) {
    std::vector<std::string> shown;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      shown.push_back(label->text);
    }
    return shown;
  }
  engine::Text* label = nullptr;
};

int Num(const std::string& s) { return std::stoi(s); }

}  // namespace

TEST_F(Counter, ShowsTheTotalWhenFirstActive) {
  // Set before the counter's first frame, so this is the total it starts with and not a change to
  // count towards.
  Pomelix::PlayerMan::Instance()->player.diamonds = 100;
  Frames(1);
  EXPECT_EQ(label->text, "100");
}

TEST_F(Counter, CountsGainsUpAndSpendingDownInWholeNumbersEndingExactly) {
  struct Row {
    const char* why;
    int start, delta;
  };
  const Row rows[] = {{"a gain of 50 counts up", 100, 50}, {"a spending of 30 counts down", 150, -30},
                      {"a gain that does not divide evenly", 7, 10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The count has to start from the total held just before AddDiamonds, not from what the
    // previous row left on the label. The second row ends at 120, yet in the third each text must
    // stay between 6 and 17.
    Pomelix::PlayerMan::Instance()->player.diamonds = row.start;
    Frames(1);
    Pomelix::PlayerMan::Instance()->AddDiamonds(row.delta, "test", "", 0, false);
    const std::vector<std::string> shown = Run(60);  // 0.8 s is 48 frames
    const int end = row.start + row.delta;
    EXPECT_EQ(shown.back(), std::to_string(end));
    const auto endAt = std::find(shown.begin(), shown.end(), std::to_string(end));
    // The index is zero-based, so adding 1 turns it into a number of frames: the end first seen at
    // index 47 means 48 frames. One frame either way is accepted.
    EXPECT_NEAR(std::distance(shown.begin(), endAt) + 1, 48, 1) << "reaches the end after 0.8 s";
    for (size_t i = 1; i < shown.size(); ++i) {
      if (row.delta > 0) {
        EXPECT_GE(Num(shown[i]), Num(shown[i - 1]));
      } else {
        EXPECT_LE(Num(shown[i]), Num(shown[i - 1]));
      }
      // The lower bound leaves one unit for rounding, while the upper bound must hold exactly.
      EXPECT_GE(Num(shown[i]), std::min(row.start, end) - 1);
      EXPECT_LE(Num(shown[i]), std::max(row.start, end));
    }
    EXPECT_GT(std::set<std::string>(shown.begin(), shown.end()).size(), 5u) << "it counts, it does not jump";
  }
}

TEST_F(Counter, ASecondChangeDuringACountRestartsFromItsOwnStart) {
  Pomelix::PlayerMan::Instance()->player.diamonds = 100;
  Frames(1);
  Pomelix::PlayerMan::Instance()->AddDiamonds(50, "test", "", 0, false);
  // After 20 of 48 frames the first count is still running and the label is short of 150, though
  // the player's total is already 150.
  Run(20);
  Pomelix::PlayerMan::Instance()->AddDiamonds(100, "test", "", 0, false);  // 150 -> 250
  const std::vector<std::string> shown = Run(60);
  // An even count from 150 to 250 adds about 100 / 48 = 2 in its first frame, so 155 leaves a
  // little room.
  EXPECT_LE(Num(shown.front()), 155) << "restarts near 150, not where the first count was";
  EXPECT_EQ(shown.back(), "250");
}

TEST(NumberAnimationAlone, APlayReplacesTheRunningOneAndDropsItsCallback) {
  engine::Engine::Create();
  // Without the tween system nothing would advance the animation, as this test does not use the
  // fixture.
  engine::Engine::Get().AddSystem<engine::TweenSystem>();
  engine::SceneObject* o = engine::SceneObject::Create("Label");
  auto* t = o->AddComponent<engine::Text>();
  auto* count = o->AddComponent<NumberAnimation>();
  count->Init("+", "%");
  int first = 0, second = 0;
  count->PlayNumAnim(0, 10, [&] { ++first; });
  // Stops partway through the first count, so the next PlayNumAnim has a running animation to
  // replace.
  engine::Engine::Get().RunFrames(10);
  count->PlayNumAnim(10, 20, [&] { ++second; });
  // Long enough for the second count to finish, and for the first as well had it kept running, so
  // first == 0 shows that its callback was dropped.
  engine::Engine::Get().RunFrames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(t->text, "+20%");
  EXPECT_FALSE(count->animing);
  engine::Engine::Shutdown();
}
