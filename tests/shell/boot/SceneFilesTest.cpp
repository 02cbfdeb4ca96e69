#include <gtest/gtest.h>

#include <cstdlib>

#include "app/RegisterGame.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "services/AdsManager.h"
#include "shell/DelayedCall.h"
#include "shell/boot/GamePrepare.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

/// The project's own scene files, loaded the way the game loads them.
class SceneFiles : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    const char* env = std::getenv("POMELIX_ASSETS");
    engine::Resources::SetRoot(env && *env ? env : "assets");
    engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
    pomelix_app::RegisterGame(pomelix_app::GameLayer::Boot);
    AppConstant::UnionAdsUrl = closed.Url("/union");
    // The game scene's level view reads the title's tables and the player, as after the entry.
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    ASSERT_TRUE(Pomelix::ConfigMan::Instance()->Reload());
    Pomelix::PlayerMan::Instance()->InitData();
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::Resources::Clear();
  }
  engine::Scene& Active() { return engine::Engine::Get().scenes().activeScene(); }
  servicestest::ClosedPort closed;
};

}  // namespace

TEST_F(SceneFiles, EverySceneOfTheShellLoads) {
  struct Case {
    const char* scene;
    const char* object;  // an object the scene must hold
  };
  // Boot last: it starts the game entry in its second frame.
  const Case cases[] = {{"Pomelix_GameScene", "Canvas"}, {"Pomelix_GameScene", "Main Camera"},
                        {"SelectScene", "Canvas/Pomelix"}, {"LoadingResourcesScene", "Canvas/BarBack/Progress"},
                        {"Boot", "Loading"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    logLines.clear();
    engine::Engine::Get().scenes().LoadScene(c.scene);
    Frames(1);
    EXPECT_EQ(Active().name(), c.scene);
    EXPECT_NE(engine::Engine::Get().scenes().FindObject(c.object), nullptr) << c.object;
    EXPECT_TRUE(LinesStarting("E ").empty()) << LinesStarting("E ").front();
  }
}

TEST_F(SceneFiles, TheBootSceneBootstrapsAndItsObjectsOutliveIt) {
  engine::Engine::Get().scenes().LoadScene("Boot");
  Frames(1);
  ASSERT_NE(engine::Engine::Get().scenes().FindObjectOfType<GamePrepare>(), nullptr);
  AdsManager* ads = AdsManager::Instance();
  EXPECT_EQ(ads->adPlaceMap.size(), 4u);
  Frames(5);  // the start-up entry loads the game scene first
  engine::Engine::Get().scenes().LoadScene("SelectScene");
  Frames(1);
  EXPECT_EQ(Active().name(), "SelectScene");
  // Managers, the bootstrap and the receiver survive the load with their state.
  EXPECT_EQ(AdsManager::Instance(), ads);
  EXPECT_EQ(ads->adPlaceMap.size(), 4u);
  EXPECT_NE(engine::Engine::Get().scenes().FindObjectOfType<GamePrepare>(), nullptr);
  EXPECT_NE(engine::Engine::Get().scenes().FindObject("NativeCallBack"), nullptr);
}

TEST_F(SceneFiles, DelayedCallRunsItsBindingsOnceAfterTheDelay) {
  auto* call = engine::SceneObject::Create("timer")->AddComponent<DelayedCall>();
  call->delay = 0.5f;
  int calls = 0;
  call->onTimeout.Add([&] { ++calls; });
  Frames(30);  // started in frame 1, so 0.5 s is over in frame 31
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(60);
  EXPECT_EQ(calls, 1);
}
