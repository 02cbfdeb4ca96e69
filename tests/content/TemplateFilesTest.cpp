// Every object template and scene file under assets/: what it refers to loads, and it builds
// with every component type of this build registered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "tests/content/ContentChecks.h"
#include "tests/content/ContentFixture.h"

namespace fs = std::filesystem;
using contenttest::ContentChecks;
using contenttest::JsonKind;

namespace {

// Read at test discovery and again at each run (ctest discovers before running), so files
// added since the build are checked too.
std::vector<std::string> TemplateAndSceneFiles() {
  const fs::path root = ContentChecks::FindAssets();
  std::vector<std::string> out;
  for (const std::string& f : ContentChecks::Files(root, "", {".json"})) {
    nlohmann::json j;
    std::string ignored;
    // An unreadable file stays in the list: its test says why.
    if (!ContentChecks::ReadJson(root / f, j, ignored) || ContentChecks::Classify(j) != JsonKind::Other) {
      out.push_back(f);
    }
  }
  return out;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

class TemplateFile : public contenttest::ContentFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(ContentChecks::ReadJson(assets / GetParam(), json, error)) << error;
  }
  nlohmann::json json;
};

}  // namespace

TEST(ContentFolder, HoldsTemplatesAndScenes) {
  // Without this an assets folder that is not found would leave every check below with no
  // files, which passes.
  const fs::path root = ContentChecks::FindAssets();
  ASSERT_FALSE(root.empty()) << "no assets folder: set POMELIX_ASSETS or run from the project root";
  const std::vector<std::string> files = TemplateAndSceneFiles();
  EXPECT_GT(files.size(), 0u) << root << " holds no object templates";
  EXPECT_FALSE(ContentChecks::Files(root, "Scenes", {".json"}).empty()) << root << " holds no scene files";
}

TEST_P(TemplateFile, ReferencesLoad) {
  const std::vector<std::string> problems = ContentChecks::ReferenceProblems(json, GetParam());
  EXPECT_TRUE(problems.empty()) << problems.size() << " broken references:\n" << Lines(problems);
}

TEST_P(TemplateFile, Instantiates) {
  const std::set<std::string> unregistered = ContentChecks::UnregisteredTypes(json);
  if (!unregistered.empty()) {
    std::string names;
    for (const std::string& n : unregistered) names += (names.empty() ? "" : ", ") + n;
    FAIL() << GetParam() << ": component types the game does not register: " << names;
  }
  const std::string path = ContentChecks::ResourcePath(GetParam());
  std::string error;
  auto t = engine::Resources::Load<engine::ObjectTemplate>(path, &error);
  ASSERT_TRUE(t) << error;
  ASSERT_EQ(t->isScene(), ContentChecks::Classify(json) == JsonKind::Scene) << GetParam();
  // Built the way the game builds it, but kept inactive: every object made, every field set,
  // every reference resolved; no component hook runs (that needs the game's managers).
  if (t->isScene()) {
    engine::Scene staging(t->sceneName());
    std::vector<bool> wantActive;
    ASSERT_TRUE(engine::BuildSceneRoots(*t, staging, wantActive, error)) << error;
    EXPECT_EQ(staging.roots().size(), t->roots().size()) << GetParam();
    const std::vector<engine::Transform*> roots = staging.roots();
    for (engine::Transform* r : roots) engine::Destroy(&r->sceneObject());
    engine::Engine::Get().RunFrame(1.0 / 60.0);
  } else {
    engine::SceneObject* holder = engine::SceneObject::Create("ContentCheck");
    holder->SetActive(false);
    engine::SceneObject* root = engine::Instantiate(*t, &holder->transform(), false, &error);
    EXPECT_NE(root, nullptr) << error;
    engine::Destroy(holder);
  }
  EXPECT_TRUE(errors.empty()) << GetParam() << " logged errors:\n" << LoggedErrors();
}

INSTANTIATE_TEST_SUITE_P(Assets, TemplateFile, ::testing::ValuesIn(TemplateAndSceneFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           return ContentChecks::TestName(p.param);
                         });
