// The built game started on a copy of the content with one file broken. Files the start-up
// reads stop it with an error that names the file and exit status 1; files that are read only
// when first used (a level, a skin, its mesh, material and texture, a sound, the skin icons) are
// named in the log when used and never crash the game. Nothing may crash or hang.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "GameProcess.h"
#include "RunReports.h"

namespace fs = std::filesystem;
using robustness::ReadAll;

namespace {

enum class Break { Missing, Empty, Truncated, Garbage, Text };

enum class Expect {
  StopsAtStartUp,  // exit 1; the first error line names the file
  NamedWhenUsed,   // no crash; an error or warning line names the file once it is used
};

struct Case {
  const char* file;   // under the assets folder
  Break how;
  const char* text;   // for Break::Text
  Expect expect;
  const char* named;  // what the log line must contain
  const char* why;
};

// clang-format off
const Case kCases[] = {
  {"Pomelix/Config/LevelConfigs.json", Break::Truncated, "", Expect::StopsAtStartUp, "Pomelix/Config/LevelConfigs", "half a table, as an interrupted copy leaves it"},
  {"Pomelix/Config/LevelConfigs.json", Break::Text, "[]", Expect::StopsAtStartUp, "Pomelix/Config/LevelConfigs: no records", "valid JSON without a level 1"},
  {"Pomelix/Config/LevelConfigs.json", Break::Text, R"([{"id": "one"}])", Expect::StopsAtStartUp, "Pomelix/Config/LevelConfigs: record 0: field id", "a field of the wrong kind"},
  {"Pomelix/Config/SkinConfigs.json", Break::Missing, "", Expect::StopsAtStartUp, "Pomelix/Config/SkinConfigs", "a table that is not there"},
  {"Pomelix/Config/SkinConfigs.json", Break::Text, "[]", Expect::StopsAtStartUp, "Pomelix/Config/SkinConfigs: no records", "no skin 1 to wear"},
  {"Pomelix/Config/WheelConfigs.json", Break::Garbage, "", Expect::StopsAtStartUp, "Pomelix/Config/WheelConfigs", "not text at all"},
  {"Pomelix/Config/DailyBonusConfigs.json", Break::Empty, "", Expect::StopsAtStartUp, "Pomelix/Config/DailyBonusConfigs", "an empty file"},
  {"Pomelix/Config/DailyBonus2Configs.json", Break::Text, R"({"id": 1})", Expect::StopsAtStartUp, "Pomelix/Config/DailyBonus2Configs", "an object where a list belongs"},
  {"Localization/Terms.json", Break::Truncated, "", Expect::StopsAtStartUp, "Localization/Terms", "the term table cut short"},
  {"Localization/Terms.json", Break::Missing, "", Expect::StopsAtStartUp, "Localization/Terms", "no term table"},
  {"Scenes/Boot.json", Break::Truncated, "", Expect::StopsAtStartUp, "Scenes/Boot", "the first scene cannot be read"},
  {"Scenes/Pomelix_GameScene.json", Break::Garbage, "", Expect::StopsAtStartUp, "Scenes/Pomelix_GameScene", "the game scene cannot be read"},
  {"Pomelix/UI.atlas", Break::Truncated, "", Expect::StopsAtStartUp, "Pomelix/UI.atlas", "the game scene's atlas cut short"},
  {"Pomelix/UI.png", Break::Truncated, "", Expect::StopsAtStartUp, "Pomelix/UI.png", "the atlas image cut short"},
  {"Pomelix/Prefabs/Levels/Level1.json", Break::Truncated, "", Expect::NamedWhenUsed, "Pomelix/Prefabs/Levels/Level1", "the first level's template"},
  {"Pomelix/Prefabs/Levels/Level2.json", Break::Missing, "", Expect::NamedWhenUsed, "Pomelix/Prefabs/Levels/Level2", "a later level, read when it is reached"},
  {"Pomelix/3DModels/skin_1.json", Break::Truncated, "", Expect::NamedWhenUsed, "Pomelix/3DModels/skin_1", "the first skin's template"},
  {"Pomelix/3DModels/Meshes/skin_1.gltf", Break::Garbage, "", Expect::NamedWhenUsed, "Meshes/skin_1.gltf", "the first skin's mesh"},
  {"Pomelix/3DModels/FruitSkin.mat", Break::Truncated, "", Expect::NamedWhenUsed, "FruitSkin.mat", "the skins' material"},
  {"Pomelix/Textures/flesh_1.png", Break::Garbage, "", Expect::NamedWhenUsed, "flesh_1.png", "the cut face's texture"},
  {"Pomelix/Sounds/pick_diamonds.wav", Break::Garbage, "", Expect::NamedWhenUsed, "pick_diamonds", "a sound played on every diamond"},
  {"Pomelix/SkinsUI.atlas", Break::Truncated, "", Expect::NamedWhenUsed, "Pomelix/SkinsUI.atlas", "the skin icons, shown after a level"},
};
// clang-format on

// A copy of the content made of links to the real files, so that one of them can be replaced.
void LinkTree(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(entry.path(), from);
    if (entry.is_directory()) {
      fs::create_directories(target);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
}

void BreakFile(const fs::path& original, const fs::path& copy, const Case& c) {
  fs::remove(copy);  // the link, never the original
  if (c.how == Break::Missing) return;
  std::ofstream out(copy, std::ios::binary);
  switch (c.how) {
    case Break::Empty: break;
    case Break::Truncated: {
      const std::string text = ReadAll(original);
      out << text.substr(0, text.size() / 2);
      break;
    }
    case Break::Garbage: {
      std::mt19937 rng(7);
      for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(rng()));
      break;
    }
    case Break::Text: out << c.text; break;
    case Break::Missing: break;
  }
}

std::vector<std::string> LinesStarting(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  }
  return out;
}

class BadContent : public ::testing::TestWithParam<Case> {};

TEST_P(BadContent, NeverCrashesAndNamesTheFile) {
  const Case& c = GetParam();
  SCOPED_TRACE(std::string(c.file) + ": " + c.why);
  const fs::path dir = fs::temp_directory_path() / ("pomelix_badcontent_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  LinkTree(POMELIX_ASSETS_DIR, dir / "assets");
  BreakFile(fs::path(POMELIX_ASSETS_DIR) / c.file, dir / "assets" / c.file, c);

  // Long enough for the bot to reach level 2 and the dialogs after level 1.
  robustness::GameProcess game({"--headless", "--autoplay", "--levels", "2", "--frames", "1500", "--seed", "1",
                                "--assets", (dir / "assets").string(), "--data-dir", (dir / "data").string()},
                               dir / "out.txt", dir / "err.txt");
  ASSERT_TRUE(game.started());
  const bool ended = game.WaitFor(std::chrono::seconds(120));
  game.Kill();
  const std::string log = ReadAll(dir / "err.txt");
  ASSERT_TRUE(ended) << "still running after 120 s:\n" << log;
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
    EXPECT_EQ(log.find(report), std::string::npos) << log;
  }
  const std::vector<std::string> errors = LinesStarting(log, "E ");
  if (c.expect == Expect::StopsAtStartUp) {
    EXPECT_TRUE(game.ExitedWith(1)) << game.Outcome() << "\n" << log;
    ASSERT_FALSE(errors.empty()) << log;
    EXPECT_NE(errors.front().find(c.named), std::string::npos) << errors.front();
    EXPECT_EQ(log.find("scene loaded: Pomelix_GameScene"), std::string::npos) << "the game started anyway";
  } else {
    EXPECT_TRUE(game.ExitedWith(0) || game.ExitedWith(1)) << game.Outcome() << "\n" << log;
    bool named = false;
    for (const std::string& line : errors) named |= line.find(c.named) != std::string::npos;
    for (const std::string& line : LinesStarting(log, "W ")) named |= line.find(c.named) != std::string::npos;
    EXPECT_TRUE(named) << log;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = fs::path(info.param.file).stem().string() + "_" + std::to_string(info.index);
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EachFileKind, BadContent, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
