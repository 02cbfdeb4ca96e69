/*
 * Follows cross-promotion from the title on offer to the switch into it. SetUp enters Pomelix
 * once, and Ulvarin is then the title both components offer. A click is judged by the current
 * title, the pending scene and the tracked calls.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "services/ImportComponent.h"
#include "services/PlayerOtherComponent.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

class Promotion : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    // Has to precede Init, so that a union request from there meets a closed port.
    AppConstant::UnionAdsUrl = closed.Url("/union");
    AppsMan::Instance()->Init();
    AppsMan::Instance()->SelectApp(AppName::Pomelix);
    // Drops the entry event of Pomelix, so Tracked begins empty.
    bridge->ClearCalls();
  }
  const std::string& Pending() { return engine::Engine::Get().scenes().pendingScene(); }
  servicestest::ClosedPort closed;
};

}  // namespace

TEST_F(Promotion, TheIconStaysHiddenWhileCrossPromotionIsClosed) {
  engine::SceneObject* o = engine::SceneObject::Create("Import");
  auto* import = o->AddComponent<ImportComponent>();
  Frames(1);
  EXPECT_FALSE(o->activeSelf());
  EXPECT_EQ(import->currentCfg.name, AppName::None);
  import->ClickIcon();  // nothing shown, nothing to switch to
  EXPECT_EQ(Pending(), "");
  EXPECT_EQ(AppsMan::Instance()->currentAppName, AppName::Pomelix);
}

TEST_F(Promotion, TheIconChangesEveryThreeSecondsUntilStopped) {
  AppsMan::Instance()->crossOpened = true;
  engine::SceneObject* o = engine::SceneObject::Create("Import");
  auto* import = o->AddComponent<ImportComponent>();
  import->icon = engine::SceneObject::Create("Icon")->AddComponent<engine::Image>();
  Frames(1);
  EXPECT_TRUE(o->activeSelf());
  EXPECT_EQ(import->currentCfg.name, AppName::Ulvarin);  // the least played with the highest priority
  // The numbers fit frames of 1/60 s, where 3 s are 180 frames. After 1 + 178 = 179 frames no
  // change is due; three more make 182 and pass the limit.
  Frames(178);
  EXPECT_EQ(import->lastChangeTime, 0.0f);
  Frames(3);
  EXPECT_NEAR(import->lastChangeTime, 3.0f, 0.02f);
  import->Stop();
  // Long enough for two more changes if the icon were still running.
  Frames(400);
  EXPECT_NEAR(import->lastChangeTime, 3.0f, 0.02f);

  import->ClickIcon();
  EXPECT_EQ(AppsMan::Instance()->currentAppName, AppName::Ulvarin);
  EXPECT_EQ(AppConstant::GamePrefix, "Zandrik/");
  EXPECT_EQ(Pending(), "LoadingResourcesScene");
  // Only the last call is compared, because entering the title tracks a call as well.
  EXPECT_EQ(Tracked().back(), R"(CrossClicked {"name":"Zandrik"})");
}

TEST_F(Promotion, PlayAnotherTitle) {
  auto* button = engine::SceneObject::Create("PlayOther")->AddComponent<PlayerOtherComponent>();
  button->excludeAppName = AppName::Pomelix;
  button->PlayOtherClicked();
  // The first event names the title left out, the second the one entered, under its prefix
  // Zandrik.
  const std::vector<std::string> tracked = {R"(ZPlayOther {"name":"Pomelix"})", R"(Common_EnterGame {"name":"Zandrik"})"};
  EXPECT_EQ(Tracked(), tracked);
  EXPECT_EQ(AppsMan::Instance()->currentAppName, AppName::Ulvarin);
  EXPECT_EQ(Pending(), "LoadingResourcesScene");
}
