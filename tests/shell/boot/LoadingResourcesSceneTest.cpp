#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RegisterRender.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/RegisterUi.h"
#include "flow/RegisterFlow.h"
#include "flow/StoreMan.h"
#include "presentation/RegisterPresentation.h"
#include "services/AdsManager.h"
#include "services/AppsMan.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"
#include "shell/boot/LoadingResourcesScene.h"
#include "shell/boot/LoadingScene.h"
#include "shell/boot/LogicMan.h"
#include "shell/boot/RegisterBoot.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

/// A title switch over a temporary assets folder: the project's loading screen, small tables and
/// one game scene per title.
class TitleSwitch : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    assets = std::filesystem::temp_directory_path() / ("pomelix_switch_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    const char* env = std::getenv("POMELIX_ASSETS");
    const std::filesystem::path real = env && *env ? env : "assets";
    std::filesystem::create_directories(assets / "Scenes");
    std::filesystem::copy_file(real / "Scenes/LoadingResourcesScene.json", assets / "Scenes/LoadingResourcesScene.json");
    for (const char* scene : {"Pomelix_GameScene", "GameScene", "Wistera_GameScene"}) {
      Write(std::string("Scenes/") + scene + ".json", std::string(R"({"scene": ")") + scene + R"(", "roots": [{"name": "Here"}]})");
    }
    Write("Pomelix/Config/LevelConfigs.json", R"([{"id":1}])");
    Write("Pomelix/Config/SkinConfigs.json", R"([{"id":1}])");
    Write("Pomelix/Config/WheelConfigs.json", "[]");
    Write("Pomelix/Config/DailyBonusConfigs.json", "[]");
    Write("Pomelix/Config/DailyBonus2Configs.json", "[]");
    engine::Resources::SetRoot(assets);
    engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
    engine::RegisterRenderComponents();
    engine::RegisterUiComponents();
    RegisterShellComponents();
    RegisterPresentationComponents();
    RegisterServicesComponents();
    RegisterFlowComponents();
    RegisterBootComponents();
    AppConstant::UnionAdsUrl = closed.Url("/union");
    AdsManager::Instance()->Init(30);
  }
  void TearDown() override {
    GameFixture::TearDown();
    engine::Resources::Clear();
    std::filesystem::remove_all(assets);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((assets / rel).parent_path());
    std::ofstream(assets / rel) << text;
  }
  /// Loads the loading screen and runs until another scene replaced it; records the bar's fill.
  void Switch(AppName title) {
    AppsMan::Instance()->SelectApp(title);
    engine::Engine::Get().scenes().LoadScene("LoadingResourcesScene");
    Frames(1);
    ASSERT_EQ(engine::Engine::Get().scenes().activeScene().name(), "LoadingResourcesScene");
    engine::Ref<engine::Image> bar =
        engine::Engine::Get().scenes().FindObject("Canvas/BarBack/Progress")->GetComponent<engine::Image>();
    for (int i = 0; i < 120 && engine::Engine::Get().scenes().activeScene().name() == "LoadingResourcesScene"; ++i) {
      Frames(1);
      if (engine::Image* image = bar.get()) fills.push_back(image->fillAmount);
    }
  }
  std::string Active() { return engine::Engine::Get().scenes().activeScene().name(); }

  std::filesystem::path assets;
  servicestest::ClosedPort closed;
  std::vector<float> fills;
};

}  // namespace

TEST_F(TitleSwitch, EachTitleLoadsItsOwnGameScene) {
  struct Case {
    const char* why;
    AppName title;
    const char* scene;
    bool gameEntry;  // this title's tables and player record are read
  };
  const Case cases[] = {
      {"this title enters the game first", AppName::Pomelix, "Pomelix_GameScene", true},
      {"Quintaro's scenes have no prefix", AppName::Quintaro, "GameScene", false},
      {"another title loads under its prefix, without this title's entry", AppName::Wistera, "Wistera_GameScene", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    TearDown();
    SetUp();
    fills.clear();
    Switch(c.title);
    EXPECT_EQ(Active(), c.scene);
    EXPECT_EQ(LogicMan::Instance()->started, c.gameEntry);
    EXPECT_EQ(Pomelix::PlayerMan::Instance()->inited(), c.gameEntry);
    EXPECT_EQ(AdsManager::Instance()->GetAdListener() == Pomelix::StoreMan::Instance(), c.gameEntry);
    ASSERT_FALSE(fills.empty());
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_GT(fills.back(), 0.0f);  // the load's progress reached the bar
  }
}

TEST_F(TitleSwitch, TheGameEntryRunsOnceAcrossStartUpAndSwitch) {
  engine::SceneObject::Create("Loading")->AddComponent<LoadingScene>()->OnEnterGameScene();
  Frames(1);
  ASSERT_EQ(Active(), "Pomelix_GameScene");
  std::filesystem::remove_all(assets / "Pomelix");  // a second reload would now fail
  engine::Resources::Clear();
  AdsManager::Instance()->SetAdListener(nullptr);
  logLines.clear();
  Switch(AppName::Pomelix);
  EXPECT_EQ(Active(), "Pomelix_GameScene");
  EXPECT_TRUE(LinesStarting("E ").empty()) << LinesStarting("E ").front();
  EXPECT_EQ(AdsManager::Instance()->GetAdListener(), Pomelix::StoreMan::Instance());  // wired again
}

TEST_F(TitleSwitch, TheBarNeverMovesBackwards) {
  auto* screen = engine::SceneObject::Create("Loading")->AddComponent<LoadingResourcesScene>();
  auto* image = engine::SceneObject::Create("Bar")->AddComponent<engine::Image>();
  screen->progress = image;
  Frames(1);  // first active: the bar starts empty
  EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);
  struct Step {
    float p;
    float fill;
    const char* why;
  } steps[] = {{0.3f, 0.3f, "forwards"},       {0.2f, 0.3f, "backwards is ignored"}, {0.3f, 0.3f, "equal"},
               {0.9f, 0.9f, "unscaled"},        {1.0f, 1.0f, "full"},                 {0.0f, 1.0f, "back to 0 is ignored"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    screen->ShowProgress(s.p);
    EXPECT_FLOAT_EQ(image->fillAmount, s.fill);
  }
  screen->progress = nullptr;
  screen->ShowProgress(0.5f);  // no bar: nothing to move
}
