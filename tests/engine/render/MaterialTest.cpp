/*
 * Checks material parameters from three sides: set in code, left at the shader's defaults, and
 * read from JSON. Names and numeric ids address the same values, so the tests set by one and read
 * by the other. JSON comes in either through Resources, which shares one object per path, or
 * straight through Material::Parse, which returns null and fills an error text on bad input. The
 * fixture gives each test a fresh resource root on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/render/Material.h"
#include "engine/render/PngFile.h"
#include "engine/render/Shader.h"
#include "engine/resources/Resources.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Materials : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's files. Tests
    // within one process reuse the same path, so TearDown has to empty it.
    dir = fs::temp_directory_path() / ("pomelix_mat_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Mats");
    fs::create_directories(dir / "Tex");
    Resources::SetRoot(dir);
    std::string error;
    // Two pixels wide and one high, so a width of 2 later proves that this very image was loaded.
    ASSERT_TRUE(PngFile::Write((dir / "Tex/flesh.png").string(), 2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, error))
        << error;
  }
  void TearDown() override {
    // Loaded resources are dropped before their files go, because the next test sets the same root
    // path again.
    Resources::Clear();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // following Load. The folder in rel must already exist; SetUp makes Mats and Tex.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  fs::path dir;
};

// Ids are non-zero and stay the same for a name within the run, which lets callers keep them. That
// leaves 0 free to mean no property.
TEST_F(Materials, PropertyIdsAreStableAndDistinct) {
  const int color = Shader::PropertyToID("_Color");
  EXPECT_NE(color, 0);
  EXPECT_EQ(Shader::PropertyToID("_Color"), color);
  EXPECT_NE(Shader::PropertyToID("_HoleCount"), color);
  EXPECT_EQ(Shader::PropertyName(color), "_Color");
  EXPECT_EQ(Shader::PropertyName(0), "");
  EXPECT_EQ(Shader::PropertyName(1 << 29), "") << "an id never handed out has no name";
}

// Each kind set by id and read back by name (and the other way round).
TEST_F(Materials, EveryKindReadsBackWhatWasSet) {
  auto m = Material::Create(Shader::Find("ground"));
  const int radiuses = Shader::PropertyToID("_HoleRadiuses");
  const int positions = Shader::PropertyToID("_HolePositions");
  const auto tex = Texture::FromPixels(1, 1, {1, 2, 3, 4});

  m->SetFloat(Shader::PropertyToID("_HoleCount"), 2);
  m->SetFloatArray(radiuses, {0.5f, 1.25f});
  m->SetVectorArray(positions, {{1, 0, 2, 0}, {-3, 0, 4, 0}});
  m->SetColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The value is kept although the ground shader is not known to use such a name: HasProperty
  // below finds it.
  m->SetVector("_Custom", {9, 8, 7, 6});
  m->SetTexture("_MainTex", tex);

  EXPECT_EQ(m->GetFloat("_HoleCount"), 2);
  EXPECT_EQ(m->GetFloatArray("_HoleRadiuses"), (std::vector<float>{0.5f, 1.25f}));
  const auto v = m->GetVectorArray(positions);
  // Stops the test before v[1] could read past the end of a short array.
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[1], glm::vec4(-3, 0, 4, 0));
  EXPECT_EQ(m->GetColor(Shader::PropertyToID("_Color")), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m->GetVector("_Custom"), glm::vec4(9, 8, 7, 6));
  EXPECT_EQ(m->GetTexture("_MainTex"), tex);
  EXPECT_TRUE(m->HasProperty(Shader::PropertyToID("_Custom")));
  // PropertyToID has just given this name an id, yet that alone does not make it a property of the
  // material.
  EXPECT_FALSE(m->HasProperty(Shader::PropertyToID("_NeverSet")));
}

// Unset parameters read as the shader's declared defaults; undeclared ones as zero / empty.
TEST_F(Materials, UnsetParametersReadTheShaderDefaults) {
  auto m = Material::Create(Shader::Find("ground"));
  EXPECT_EQ(m->GetFloat("_HoleCount"), 0);
  // An unset array reads at the full length the shader declares, whereas an undeclared name gives
  // an empty one.
  EXPECT_EQ(m->GetFloatArray("_HoleRadiuses"), std::vector<float>(10, 0.0f)) << "the shader reads 10 radiuses";
  EXPECT_EQ(m->GetVectorArray("_HolePositions").size(), 10u);
  EXPECT_EQ(m->GetColor("_Color"), Color::White());
  EXPECT_GT(m->GetFloat("_HoleRimWidth"), 0.0f);
  EXPECT_EQ(m->GetFloat("_Nothing"), 0.0f);
  EXPECT_TRUE(m->GetFloatArray("_Nothing").empty());
  EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
}

TEST_F(Materials, SettingChangesTheVersionAndAKindChangeReplacesTheValue) {
  auto m = Material::Create(Shader::Find("lit"));
  const uint64_t v0 = m->version();
  m->SetFloat("_Glossiness", 0.9f);
  // Only a difference is required, not an increase, so users of version() should compare for
  // inequality.
  EXPECT_NE(m->version(), v0);
  // One name holds one value of one kind. The colour pushes out the 0.9 float, so GetFloat finds
  // no float and falls back to the shader's 0.25.
  m->SetColor("_Glossiness", Color::Black());  // a programmer mistake: the new kind wins
  EXPECT_EQ(m->GetFloat("_Glossiness"), 0.25f) << "reads the shader default, not a stale float";
  // A null shader is accepted and replaced by "lit".
  EXPECT_EQ(Material::Create(nullptr)->shader().name(), "lit");
}

TEST_F(Materials, LoadedMaterialIsSharedAndCloneIsNot) {
  // The texture is named relative to the resource root and without its extension. The file gives
  // no renderQueue, which is why 2000 is expected at the end.
  Write("Mats/ground.mat", R"({"shader": "ground", "params": {"_HoleCount": 1, "_HoleRadiuses": [0.7],
      "_HolePositions": [[1, 0, 2, 0]], "_Color": "#FFE0C0", "_MainTex": "Tex/flesh"}})");
  auto a = Resources::Load<Material>("Mats/ground");
  ASSERT_NE(a, nullptr);
  auto b = Resources::Load<Material>("Mats/ground");
  EXPECT_EQ(a, b) << "one object for every user";
  a->SetFloat("_HoleCount", 3);
  EXPECT_EQ(b->GetFloat("_HoleCount"), 3);
  auto c = a->Clone();
  c->SetFloat("_HoleCount", 5);
  EXPECT_EQ(a->GetFloat("_HoleCount"), 3) << "a clone is private";
  EXPECT_EQ(a->shader().name(), "ground");
  // An array that was set keeps its own length: one radius reads back as one, not padded to the
  // ten of the default.
  EXPECT_EQ(a->GetFloatArray("_HoleRadiuses"), std::vector<float>{0.7f});
  EXPECT_EQ(a->GetColor("_Color"), Color::Bytes(255, 224, 192));
  ASSERT_NE(a->GetTexture("_MainTex"), nullptr);
  EXPECT_EQ(a->GetTexture("_MainTex")->width(), 2);
  EXPECT_EQ(a->renderQueue(), 2000);
}

TEST_F(Materials, UndeclaredParameterIsKeptWithAWarning) {
  // The recorder has to exist before Parse runs, or the warning would go unrecorded.
  rendertest::LogRecorder log;
  std::string error;
  // With no declaration to go by, the JSON shape picks the kind: a number is a float, a flat array
  // is floats, nested arrays are vectors and "#102030" is the colour 16, 32, 48.
  auto m = Material::Parse(R"({"shader": "lit", "renderQueue": 2100, "params": {"_Wobble": 0.5, "_Ids": [1, 2],
      "_Pts": [[1, 2, 3, 4]], "_Tint": "#102030"}})", "wobble.mat", error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->GetFloat("_Wobble"), 0.5f);
  EXPECT_EQ(m->GetFloatArray("_Ids"), (std::vector<float>{1, 2}));
  EXPECT_EQ(m->GetVectorArray("_Pts")[0], glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(m->GetColor("_Tint"), Color::Bytes(16, 32, 48));
  EXPECT_EQ(m->renderQueue(), 2100);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not read _Wobble"));
}

// Bad material files fail with a message naming the file and the problem; none crashes.
TEST_F(Materials, BadFilesAreRefusedWithAReason) {
  // Here expect is a fragment of the message, not all of it, so wording around it may change. The
  // name "bad.mat" is just the label passed to Parse; no such file is written.
  struct Row {
    const char* why;
    const char* text;
    const char* expect;
  } rows[] = {
      {"not JSON", "{shader: lit", "not a JSON object"},
      {"shader missing", R"({"params": {}})", "\"shader\""},
      {"unknown shader", R"({"shader": "toon"})", "unknown shader \"toon\""},
      {"internal shaders are not for materials", R"({"shader": "sky"})", "unknown shader \"sky\""},
      {"typo in a key loses nothing silently", R"({"shader": "lit", "param": {}})", "unknown key \"param\""},
      {"params must be an object", R"({"shader": "lit", "params": [1]})", "params: expected an object"},
      {"declared float given text", R"({"shader": "ground", "params": {"_HoleCount": "two"}})", "_HoleCount"},
      {"more radiuses than the shader reads", R"({"shader": "ground", "params": {"_HoleRadiuses":
           [1,1,1,1,1,1,1,1,1,1,1]}})", "the shader reads 10"},
      {"hole position not a vector", R"({"shader": "ground", "params": {"_HolePositions": [[1]]}})",
       "_HolePositions"},
      {"bad colour text", R"({"shader": "lit", "params": {"_Color": "#12"}})", "bad colour"},
      {"texture that does not exist", R"({"shader": "lit", "params": {"_MainTex": "Tex/none"}})", "Tex/none"},
      {"negative render queue", R"({"shader": "lit", "renderQueue": -1})", "renderQueue"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // A fresh string for each row, so that a message left by an earlier row cannot satisfy the
    // checks.
    std::string error;
    EXPECT_EQ(Material::Parse(r.text, "bad.mat", error), nullptr);
    EXPECT_NE(error.find("bad.mat"), std::string::npos) << error;
    EXPECT_NE(error.find(r.expect), std::string::npos) << error;
  }
}

}  // namespace
