#include <gtest/gtest.h>

#include "presentation/EffectMan.h"

#include "engine/core/SceneObject.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "services/NativeCallBack.h"
#include "services/RegisterServices.h"
#include "shell/AppPlayerMan.h"
#include "shell/TTEventDispatcher.h"
#include "shell/boot/GamePrepare.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

class EventProbe : public engine::Component {
 public:
  std::vector<std::string> seen;
  void On(TTEvent& e) { seen.push_back(e.eventType); }
};

class Bootstrap : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    RegisterServicesComponents();  // the tablet query reaches the Java side through the services
    AppConstant::UnionAdsUrl = closed.Url("/union_wistera/game.html");
    const char* table = R"({"languages": ["English"], "terms": {
      "noti_tips1": {"English": "tip 1"}, "noti_tips2": {"English": "tip 2"}, "noti_tips3": {"English": "tip 3"},
      "noti_tips4": {"English": "tip 4"}, "noti_tips5": {"English": "tip 5"}, "noti_tips6": {"English": "tip 6"},
      "app_name": {"English": "Pomelix"}}})";
    ASSERT_TRUE(engine::Localization::LoadTable(table));
  }
  GamePrepare* Create(const char* name) { return engine::SceneObject::Create(name)->AddComponent<GamePrepare>(); }
  size_t Count(const char* method) const { return bridge->CallsTo(method).size(); }
  void Pause(bool paused) { engine::Engine::Get().SendAppPause(paused); }
  servicestest::ClosedPort closed;
};

}  // namespace

TEST_F(Bootstrap, TheFirstGamePrepareSetsUpTheProcessOnce) {
  GamePrepare* first = Create("Boot");
  EXPECT_TRUE(first->sceneObject().persistent());
  engine::SceneObject* receiver = engine::Engine::Get().scenes().FindObject("NativeCallBack");
  ASSERT_NE(receiver, nullptr);
  EXPECT_NE(receiver->GetComponent<NativeCallBack>(), nullptr);
  EXPECT_TRUE(receiver->persistent());
  EXPECT_TRUE(AppPlayerMan::Instance()->inited());
  EXPECT_EQ(AppsMan::Instance()->promCfgs.size(), 4u);
  EXPECT_EQ(AdsManager::Instance()->adPlaceMap.size(), 4u);
  std::vector<std::string> calls;
  for (const auto& c : bridge->Calls()) calls.push_back(c.method);
  // The tablet query sits between the multi-title start and the cancel of old notifications.
  EXPECT_EQ(calls, (std::vector<std::string>{"trackLogin", "isPad", "unscheduleNotification"}));
  EXPECT_EQ(LinesStarting("I RequestServerCfg").size(), 1u);
  EXPECT_FLOAT_EQ(EffectMan::Instance()->moveSpeed, 2500.0f);  // the double answers 0: not a tablet

  GamePrepare* second = Create("Boot again");
  EXPECT_FALSE(second->sceneObject().persistent());
  EXPECT_EQ(Count("trackLogin"), 1u);
  EXPECT_EQ(Count("unscheduleNotification"), 1u);
  EXPECT_EQ(LinesStarting("I RequestServerCfg").size(), 1u);
  size_t receivers = 0;
  for (engine::Transform* root : engine::Engine::Get().scenes().AllRoots()) {
    receivers += root->sceneObject().name == "NativeCallBack";
  }
  EXPECT_EQ(receivers, 1u);
}

TEST_F(Bootstrap, FourteenNotificationsPerStayInTheBackground) {
  Create("Boot");
  Frames(1);
  Pause(true);
  const auto scheduled = bridge->CallsTo("scheduleNotification");
  ASSERT_EQ(scheduled.size(), 14u);
  const int delays[] = {25920,  86400,  172800, 259200, 345600,  432000,  518400,
                        604800, 691200, 777600, 864000, 1296000, 1728000, 2592000};
  const int tips[] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2};
  for (size_t i = 0; i < 14; ++i) {
    SCOPED_TRACE(i);
    const std::string expected = "[" + std::to_string(delays[i]) + ",\"tip " + std::to_string(tips[i]) +
                                 "\",\"Pomelix\"," + std::to_string(i + 1) + "]";
    EXPECT_EQ(servicestest::Args(scheduled[i]), expected);
  }
  EXPECT_TRUE(Logged("I GamePrepare OnApplicationPause:True"));
}

TEST_F(Bootstrap, PauseAndResumeReportsChangeStateOnlyWhenTheyDiffer) {
  GamePrepare* boot = Create("Boot");
  auto* probe = engine::SceneObject::Create("probe")->AddComponent<EventProbe>();
  TTEventDispatcher::Instance()->AddEventListener(AppConstant::GameHide, TTListenerSelector::Of(probe, &EventProbe::On));
  TTEventDispatcher::Instance()->AddEventListener(AppConstant::GameShow, TTListenerSelector::Of(probe, &EventProbe::On));
  Frames(1);
  struct Step {
    const char* why;
    bool paused;
    size_t scheduled, cancelled;  // totals so far (the bootstrap cancelled once)
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {"a resume before any pause is ignored", false, 0, 1, {}},
      {"to the background", true, 14, 1, {"GameHide"}},
      {"a second pause report is ignored", true, 14, 1, {"GameHide"}},
      {"back: everything is cancelled", false, 14, 2, {"GameHide", "GameShow"}},
      {"a second resume report is ignored", false, 14, 2, {"GameHide", "GameShow"}},
      {"the next stay schedules again", true, 28, 2, {"GameHide", "GameShow", "GameHide"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    Pause(s.paused);
    EXPECT_EQ(boot->mPaused, s.paused);
    EXPECT_EQ(Count("scheduleNotification"), s.scheduled);
    EXPECT_EQ(Count("unscheduleNotification"), s.cancelled);
    EXPECT_EQ(probe->seen, s.events);
  }
}

TEST_F(Bootstrap, GoingToTheBackgroundFlushesThePlayCount) {
  Create("Boot");
  Frames(1);
  AppsMan::Instance()->SelectApp(AppName::Pomelix);
  bridge->ClearCalls();
  Pause(true);
  EXPECT_EQ(Tracked(), std::vector<std::string>{R"(Common_PlayCount {"count":"1"})"});
  Pause(false);
  Pause(true);
  EXPECT_EQ(Tracked().size(), 1u);  // nothing entered since
}

TEST_F(Bootstrap, FocusAndQuitOnlyLog) {
  Create("Boot");
  Frames(1);
  bridge->ClearCalls();
  engine::Engine::Get().SendAppFocus(false);
  engine::Engine::Get().SendAppFocus(true);
  engine::Engine::Get().SendAppQuit();
  EXPECT_TRUE(bridge->Calls().empty());
  EXPECT_TRUE(Logged("I GamePrepare OnApplicationFocus:False"));
  EXPECT_TRUE(Logged("I GamePrepare OnApplicationFocus:True"));
  EXPECT_TRUE(Logged("I GamePrepare OnApplicationQuit"));
}

TEST_F(Bootstrap, ATabletGetsTheFasterCoinFlight) {
  bridge->SetIntAnswer("isPad", 1);
  Create("Boot");
  EXPECT_FLOAT_EQ(EffectMan::Instance()->moveSpeed, 3000.0f);
}
