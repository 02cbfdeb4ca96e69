#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "flow/StoreMan.h"
#include "services/AdsManager.h"
#include "engine/storage/Prefs.h"
#include "shell/GameLanguage.h"
#include "shell/boot/LoadingScene.h"
#include "shell/boot/LogicMan.h"
#include "tests/support/GameTestSupport.h"

using servicestest::GameFixture;

namespace {

/// The start-up entry over a temporary assets folder holding small valid tables.
class Entry : public GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    assets = std::filesystem::temp_directory_path() / ("pomelix_entry_" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    engine::Resources::SetRoot(assets);
    WriteTables();
    ASSERT_TRUE(engine::Localization::LoadTable(R"({"languages": ["English", "Chinese"], "terms": {}})"));
    AppConstant::UnionAdsUrl = closed.Url("/union");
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
  void WriteTables() {
    Write("Pomelix/Config/LevelConfigs.json", R"([{"id":1},{"id":2}])");
    Write("Pomelix/Config/SkinConfigs.json", R"([{"id":1,"image":"skin_1","type":1,"color":[255,128,0]}])");
    Write("Pomelix/Config/WheelConfigs.json", R"([{"id":1,"type":1,"count":100,"probability":10}])");
    Write("Pomelix/Config/DailyBonusConfigs.json", R"([{"id":1,"type":1,"count":50}])");
    Write("Pomelix/Config/DailyBonus2Configs.json", R"([{"id":11,"type":1,"count":100}])");
  }
  LoadingScene* Loading() { return engine::SceneObject::Create("Loading")->AddComponent<LoadingScene>(); }
  const std::string& Pending() { return engine::Engine::Get().scenes().pendingScene(); }

  std::filesystem::path assets;
  servicestest::ClosedPort closed;
};

}  // namespace

TEST_F(Entry, QualityLevelFromSystemMemory) {
  struct Row {
    int mb;
    int level;
    const char* why;
  } rows[] = {
      {512, 0, "a small device"},     {2048, 0, "exactly 2048 MB is still low"}, {2049, 3, "just above 2048 MB"},
      {3096, 3, "just below 3097 MB"}, {3097, 5, "3097 MB is high"},            {16384, 5, "a big device"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(LoadingScene::ChooseQualityLevel(r.mb), r.level);
    engine::QualitySettings::Reset();
    engine::Device::OverrideMemoryMB(r.mb);
    Loading()->OnEnterGameScene();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), r.level);
    // Expensive changes are allowed: the level brings its own anti-aliasing.
    EXPECT_EQ(engine::QualitySettings::antiAliasing(), engine::QualitySettings::Preset(r.level).antiAliasing);
  }
}

TEST_F(Entry, StartUpEntersThisTitleAndLoadsTheGameScene) {
  Loading()->OnEnterGameScene();
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "Chinese");
  EXPECT_EQ(AppConstant::GamePrefix, "Pomelix/");
  EXPECT_EQ(AppConstant::ScenePrefix, "Pomelix_");
  EXPECT_TRUE(LogicMan::Instance()->started);
  EXPECT_EQ(Pomelix::ConfigMan::Instance()->levelConfigs.size(), 2u);  // tables under the title's prefix
  EXPECT_TRUE(Pomelix::PlayerMan::Instance()->inited());
  EXPECT_EQ(AdsManager::Instance()->GetAdListener(), Pomelix::StoreMan::Instance());
  EXPECT_EQ(Pending(), "Pomelix_GameScene");
  EXPECT_EQ(Tracked(), std::vector<std::string>{R"(Common_EnterGame {"name":"Pomelix"})"});
}

TEST_F(Entry, TheLanguageIsChineseUnlessThePlayerStoredAnother) {
  struct Row {
    const char* stored;  // nullptr: nothing stored
    const char* language;
    const char* why;
  } rows[] = {
      {nullptr, "Chinese", "a new player starts in Chinese"},
      {"English", "English", "the player's choice wins over the default"},
      {"Chinese", "Chinese", "Chinese chosen again"},
      {"Klingon", "Chinese", "a stored name the table lacks keeps the default"},
      {"", "Chinese", "an empty stored name keeps the default"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    engine::Localization::SetLanguage("English");
    engine::Prefs::DeleteKey(GameLanguage::kKey);
    if (r.stored) engine::Prefs::SetString(GameLanguage::kKey, r.stored);
    Loading()->OnEnterGameScene();
    EXPECT_EQ(engine::Localization::CurrentLanguage(), r.language);
  }
}

TEST_F(Entry, ChoosingALanguageTheTableLacksChangesNothing) {
  engine::Localization::SetLanguage("Chinese");
  EXPECT_FALSE(GameLanguage::Choose("French"));
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "Chinese");
  EXPECT_FALSE(engine::Prefs::HasKey(GameLanguage::kKey)) << "nothing stored";
  EXPECT_TRUE(GameLanguage::Choose("English"));
  EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
  EXPECT_EQ(engine::Prefs::GetString(GameLanguage::kKey), "English");
}

TEST_F(Entry, TheGameEntryRunsOnceButTheRewardGateIsWiredEveryTime) {
  Loading()->OnEnterGameScene();
  // Take the tables away: a second reload would now fail and stop the entry.
  std::filesystem::remove_all(assets / "Pomelix");
  engine::Resources::Clear();
  AdsManager::Instance()->SetAdListener(nullptr);
  Frames(1);  // the requested scene does not exist here; its load fails and is logged
  logLines.clear();
  Loading()->OnEnterGameScene();
  EXPECT_TRUE(LinesStarting("E ").empty());
  EXPECT_EQ(AdsManager::Instance()->GetAdListener(), Pomelix::StoreMan::Instance());
  EXPECT_EQ(Pending(), "Pomelix_GameScene");
  EXPECT_TRUE(LogicMan::Instance()->StartGame());
}

TEST_F(Entry, AMissingTableStopsStartUpWithTheTableNamed) {
  std::filesystem::remove(assets / "Pomelix/Config/SkinConfigs.json");
  Loading()->OnEnterGameScene();
  EXPECT_EQ(LinesStarting("E config load failed: Pomelix/Config/SkinConfigs").size(), 1u);
  EXPECT_EQ(LinesStarting("E start-up stopped").size(), 1u);
  EXPECT_FALSE(Pomelix::PlayerMan::Instance()->inited());
  EXPECT_EQ(Pending(), "");
  EXPECT_FALSE(LogicMan::Instance()->StartGame());  // not retried
}

TEST_F(Entry, AGameSceneThatFailsToLoadStopsStartUp) {
  engine::Engine::Get().scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
  Loading()->OnEnterGameScene();
  // There is no game scene in this assets folder: the switch fails at the end of the frame and
  // the start-up scene stays, which must not leave the app on a blank screen for ever.
  Frames(2);
  EXPECT_EQ(LinesStarting("E scene Pomelix_GameScene failed to load").size(), 1u);
  EXPECT_EQ(LinesStarting("E start-up stopped: the game scene could not be loaded").size(), 1u);
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
  EXPECT_EQ(engine::Engine::Get().exitCode(), 1);
}
