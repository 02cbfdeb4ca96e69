// The checks themselves, over a small assets folder of their own: each broken reference is
// found and named, and what only looks like one is left alone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/PngFile.h"
#include "engine/render/RegisterRender.h"
#include "engine/resources/Resources.h"
#include "tests/content/ContentChecks.h"

namespace fs = std::filesystem;
using contenttest::ContentChecks;
using contenttest::JsonKind;
using Json = nlohmann::json;

namespace {

// Gives each test a small assets folder in the temp directory and an engine rooted there. Apart
// from the files written in SetUp the folder is empty, so a reference to anything else is broken
// on purpose.
class ContentChecksFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Tests within one process share the name one after another, so what an earlier run left is
    // removed first.
    root = fs::temp_directory_path() / ("pomelix_content_checks_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "M");
    std::string error;
    // 4 by 4 pixels at 4 bytes each make the 64 bytes. This assertion leaves SetUp before the
    // engine exists.
    ASSERT_TRUE(engine::PngFile::Write((root / "UI.png").string(), 4, 4, std::vector<uint8_t>(64, 255), error)) << error;
    // The atlas has the single frame "dot", so "UI:dot" resolves and "UI:gone" names a missing
    // sprite in an atlas that does exist.
    Write("UI.atlas", R"({"texture": "UI", "frames": {"dot": {"x": 0, "y": 0, "w": 4, "h": 4}}})");
    Write("M/ok.mat", R"({"shader": "lit"})");
    // The unknown type appears in this file alone, so a test that reports it must have opened the
    // nested template.
    Write("Inner.json", R"({"name": "Inner", "components": [{"type": "AlsoNotAType"}]})");
    engine::Engine::Create();
    engine::Resources::SetRoot(root);
    engine::RegisterRenderComponents();
  }
  // GoogleTest calls TearDown even after a fatal failure in SetUp, so the engine may not have been
  // created.
  void TearDown() override {
    if (engine::Engine::Exists()) engine::Engine::Shutdown();
    engine::Resources::Clear();
    fs::remove_all(root);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything loads it. The parent folder must already exist.
  void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

  fs::path root;
};

// One object with one component whose fields are given.
Json WithComponent(const Json& component) {
  // The component sits on the child, so that a problem has to give the path "Root/Child" and not
  // just the root. Json::array is spelled out so that a list of one stays an array.
  return Json{{"name", "Root"}, {"children", Json::array({Json{{"name", "Child"}, {"components", Json::array({component})}}})}};
}

}  // namespace

// Each row is one small document with at most one fault, so a row shows both that the fault is
// reported and that nothing else is.
TEST_F(ContentChecksFixture, ReferenceProblemsNameTheObjectFieldAndFault) {
  struct Case {
    const char* reason;
    Json file;
    std::string expected;  // a part of the one problem line, or "" for none
  };
  // The JSON library turns a braced list into an object when each element is a pair starting with
  // a string, and into an array otherwise. So {"M/ok", "M/gone"} is an array of two names.
  const Case cases[] = {
      {"a sprite missing from an atlas that exists", WithComponent({{"type", "Image"}, {"sprite", "UI:gone"}}),
       "Root/Child: Image.sprite: sprite gone not found in atlas UI"},
      {"a sprite field naming an atlas that does not exist", WithComponent({{"type", "Image"}, {"sprite", "Nope:dot"}}),
       "atlas Nope not found"},
      {"text that only looks like Atlas:name, under a key that names no sprite",
       WithComponent({{"type", "Text"}, {"text", "Lv:3"}}), ""},
      {"a sprite that exists", WithComponent({{"type", "Image"}, {"sprite", "UI:dot"}}), ""},
      {"one missing material among good ones",
       WithComponent({{"type", "MeshRenderer"}, {"materials", {"M/ok", "M/gone"}}}), "MeshRenderer.materials: material M/gone"},
      {"a missing mesh", WithComponent({{"type", "MeshFilter"}, {"mesh", "Meshes/gone"}}), "MeshFilter.mesh: mesh Meshes/gone"},
      {"a missing sound", WithComponent({{"type", "AudioSource"}, {"clip", "Sounds/gone"}}), "sound Sounds/gone"},
      {"a null reference is no reference", WithComponent({{"type", "MeshFilter"}, {"mesh", nullptr}}), ""},
      {"a nested template that does not exist", Json{{"name", "Root"}, {"template", "Gone"}}, "nested template Gone"},
      {"a bad sprite in a nested template's overrides",
       Json{{"name", "Root"}, {"template", "Inner"}, {"set", {{{"type", "Image"}, {"fields", {{"sprite", "UI:gone"}}}}}}},
       "Image.sprite: sprite gone"},
      {"scene roots are walked too",
       Json{{"scene", "S"}, {"roots", {{{"name", "Canvas"}, {"components", {{{"type", "Image"}, {"sprite", "UI:gone"}}}}}}}},
       "Canvas: Image.sprite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::vector<std::string> problems = ContentChecks::ReferenceProblems(c.file, "T.json");
    if (c.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    } else {
      // The size must be asserted before problems[0] is read. A failure here ends the whole test,
      // so the rows after it are not run.
      ASSERT_EQ(problems.size(), 1u);
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(problems[0].rfind("T.json: ", 0), 0u) << problems[0];
      EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
    }
  }
}

TEST_F(ContentChecksFixture, UnregisteredTypesLookIntoNestedTemplatesAndOverrides) {
  // One unknown type for each place to look: NotAType directly on the root, OverriddenType in a
  // "set" entry of a child, and AlsoNotAType only inside Inner.json.
  const Json file = {{"name", "Root"},
                     {"components", {{{"type", "MeshFilter"}}, {{"type", "NotAType"}}}},
                     {"children", {{{"name", "Nested"}, {"template", "Inner"}, {"set", {{{"type", "OverriddenType"}, {"fields", Json::object()}}}}}}}};
  // The whole set is compared, so reporting the registered MeshFilter would fail as well.
  EXPECT_EQ(ContentChecks::UnregisteredTypes(file), (std::set<std::string>{"AlsoNotAType", "NotAType", "OverriddenType"}));
  EXPECT_TRUE(ContentChecks::UnregisteredTypes(WithComponent({{"type", "MeshRenderer"}})).empty());
}

// Classify works on parsed JSON alone, so this test needs neither the folder nor an engine.
TEST(ContentChecks, ClassifiesJsonFiles) {
  struct Case {
    const char* reason;
    const char* text;
    JsonKind kind;
  };
  const Case cases[] = {
      {"a scene file", R"({"scene": "S", "roots": []})", JsonKind::Scene},
      {"a template", R"({"name": "X", "components": []})", JsonKind::Template},
      {"a template with a misspelt key still goes to the parser", R"({"name": "X", "childen": []})", JsonKind::Template},
      {"a table", R"([{"id": 1}])", JsonKind::Other},
      {"a term list", R"({"languages": [], "terms": {}})", JsonKind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(ContentChecks::Classify(Json::parse(c.text)), c.kind);
  }
}
