// Render components built from object templates (JSON) with their field names and codecs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshGltf.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RegisterRender.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test gets a resource folder of its own on disk, holding one mesh, one good material and one
// bad one, and builds objects from JSON text that refers to them by path without extension.
class RenderTemplates : public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("pomelix_rtmpl_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Models");
    fs::create_directories(dir / "Mats");
    Resources::SetRoot(dir);
    std::string error;
    ASSERT_TRUE(SaveMeshGltf((dir / "Models/ball.gltf").string(), MeshPrimitives::Sphere(0.5f, 12, 6), error)) << error;
    std::ofstream(dir / "Mats/skin.mat") << R"({"shader": "lit", "params": {"_Color": "#FF8040"}})";
    // Valid JSON, but a colour given as the number 3, so the failure has to come from reading the
    // field and not from parsing the file.
    std::ofstream(dir / "Mats/broken.mat") << R"({"shader": "lit", "params": {"_Color": 3}})";
    RegisterRenderComponents();
    StartNull();
  }
  // The fixture's objects go first, then the loaded resources, and the files they came from last.
  void TearDown() override {
    RenderFixture::TearDown();
    Resources::Clear();
    fs::remove_all(dir);
  }
  // Fails in two places with one result: text that does not parse and a template that cannot be
  // instantiated both give null. The reason is copied to error if the caller passed one; without
  // it a failure shows only as the null pointer.
  SceneObject* Make(const std::string& text, std::string* error = nullptr) {
    std::string err;
    auto t = ObjectTemplate::Parse(text, "test.json", err);
    if (!t) {
      if (error) *error = err;
      return nullptr;
    }
    return Instantiate(*t, nullptr, false, error);
  }
  fs::path dir;
};

// One object carries all the components, so a single template covers numbers, enum names, colours,
// curves, gradients and resource paths. Values differ from one another where possible, and each
// check reads the field back from the live component.
TEST_F(RenderTemplates, ComponentsReadTheirFields) {
  SceneObject* o = Make(R"({"name": "Body", "components": [
    {"type": "MeshFilter", "mesh": "Models/ball"},
    {"type": "MeshRenderer", "materials": ["Mats/skin"]},
    {"type": "BlobShadow", "opacity": 0.3, "fadeHeight": 2},
    {"type": "TrailRenderer", "time": 0.4, "widthMultiplier": 0.6, "widthCurve": [[0, 1], [1, 0.2]],
     "colorGradient": {"colorKeys": [{"color": "#FFD080", "time": 0}, {"color": [1, 0.5, 0.7], "time": 1}],
                       "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}},
    {"type": "ParticleSystem", "bursts": [{"time": 0, "count": 40}], "startColors": ["#FF0000", "#00FF00"],
     "simulationSpace": "Local", "sizeOverLifetime": 0.5, "playOnAwake": false, "maxParticles": 80},
    {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 0, 0]], "startWidth": 0.2, "useWorldSpace": false},
    {"type": "Camera", "clearFlags": "SolidColor", "fieldOfView": 50, "rect": [0, 0, 1, 0.5]},
    {"type": "RenderSettings", "fog": false, "skyTopColor": "#4080FF"}
  ]})");
  ASSERT_NE(o, nullptr);
  MeshRenderer* mr = o->GetComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  ASSERT_NE(mr->mesh(), nullptr);
  // The ball has radius 0.5, and 12 segments put vertices at both ends of the x axis, so the width
  // is the full 1.0.
  EXPECT_NEAR(mr->bounds().size.x, 1.0f, 1e-3f);
  ASSERT_EQ(mr->materials.size(), 1u);
  // The path leads to the material file, whose #FF8040 is read as the bytes 255, 128, 64.
  EXPECT_EQ(mr->material()->GetColor("_Color"), Color::Bytes(255, 128, 64));
  EXPECT_EQ(o->GetComponent<BlobShadow>()->opacity, 0.3f);

  TrailRenderer* t = o->GetComponent<TrailRenderer>();
  EXPECT_EQ(t->time, 0.4f);
  // Halfway from 1 to 0.2 is (1 + 0.2) / 2 = 0.6. The template's widthMultiplier is also 0.6 but
  // plays no part in this value.
  EXPECT_NEAR(t->widthCurve.Evaluate(0.5f), 0.6f, 1e-5f) << "straight segments between points";
  ASSERT_EQ(t->colorGradient.colorKeys().size(), 2u);
  // The second key writes its colour as three numbers where the first uses a hex string; both
  // forms are accepted in one gradient.
  EXPECT_EQ(t->colorGradient.colorKeys()[1].color, Color(1, 0.5f, 0.7f));
  // Alpha has its own keys, from 1 at time 0 to 0 at time 1, so it is 0.5 in the middle whatever
  // the colour keys say.
  EXPECT_NEAR(t->colorGradient.Evaluate(0.5f).a, 0.5f, 1e-5f);

  ParticleSystem* ps = o->GetComponent<ParticleSystem>();
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 40);
  EXPECT_EQ(ps->startColors.size(), 2u);
  EXPECT_EQ(ps->simulationSpace, ParticleSimulationSpace::Local);
  // A plain number in place of a curve gives a constant one, so the time asked for, here 0.3,
  // makes no difference.
  EXPECT_EQ(ps->sizeOverLifetime.Evaluate(0.3f), 0.5f);
  EXPECT_FALSE(ps->isPlaying()) << "playOnAwake false";

  LineRenderer* line = o->GetComponent<LineRenderer>();
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_FALSE(line->useWorldSpace);
  Camera* cam = o->GetComponent<Camera>();
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
  // The rect's four numbers are x, y, width and height, so the last one is the half height.
  EXPECT_EQ(cam->rect.w, 0.5f);
  EXPECT_FALSE(RenderSettings::Current().fog) << "an enabled RenderSettings is the current look";
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(64, 128, 255));
}

// A look that comes later (a level's) covers the scene's own while it lives; the scene's comes back.
TEST_F(RenderTemplates, TheLookEnabledLastIsTheCurrentOne) {
  // Both looks stay alive through the test and differ only in sky colour, which therefore tells
  // which one is current: #102030 is 16, 32, 48 and #A0B0C0 is 160, 176, 192.
  SceneObject* scene = Make(R"({"name": "SceneLook", "components": [{"type": "RenderSettings", "skyTopColor": "#102030"}]})");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(16, 32, 48));
  SceneObject* level = Make(R"({"name": "LevelLook", "components": [{"type": "RenderSettings", "skyTopColor": "#A0B0C0"}]})");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(160, 176, 192)) << "the level's look";
  level->SetActive(false);
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(16, 32, 48)) << "the scene's look again";
  // Enabling it again puts it back on top, though the scene's look was the current one in between.
  level->SetActive(true);
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(160, 176, 192));
  Destroy(level);
  // Checked without a frame in between: the destroyed look must stop being current at once.
  EXPECT_EQ(RenderSettings::Current().skyTopColor, Color::Bytes(16, 32, 48)) << "a destroyed look is gone";
}

// A wrong value names the object and the field, and nothing is created.
TEST_F(RenderTemplates, BadFieldsNameTheirPlace) {
  struct Row {
    const char* why;
    const char* component;
    // A piece of text the error must contain, not the whole message, so the wording around it may
    // change freely.
    const char* expect;
  } rows[] = {
      {"material file with bad content", R"({"type": "MeshRenderer", "materials": ["Mats/broken"]})", "_Color"},
      {"missing material", R"({"type": "MeshRenderer", "materials": ["Mats/none"]})", "Mats/none"},
      {"gradient with an unknown key", R"({"type": "TrailRenderer", "colorGradient": {"keys": []}})", "unknown key"},
      {"colour key without time", R"({"type": "TrailRenderer", "colorGradient": {"colorKeys": [{"color": "#FFFFFF"}]}})",
       "\"time\" is missing"},
      {"curve point of three numbers", R"({"type": "TrailRenderer", "widthCurve": [[0, 1, 2]]})", "[time, value]"},
      {"burst with a negative count", R"({"type": "ParticleSystem", "bursts": [{"count": -1}]})", "burst"},
      {"unknown clear flag", R"({"type": "Camera", "clearFlags": "Skybox"})", "Skybox"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::string error;
    // Every row's component is put into an object named Thing, the name the error is searched for.
    // Each row holds one mistake, so a null result can be traced to that field.
    const std::string text = std::string(R"({"name": "Thing", "components": [)") + r.component + "]}";
    // The error is passed in because Make reports the reason only through it, whether parsing or
    // instantiating failed.
    EXPECT_EQ(Make(text, &error), nullptr);
    EXPECT_NE(error.find("Thing"), std::string::npos) << error;
    EXPECT_NE(error.find(r.expect), std::string::npos) << error;
  }
}

}  // namespace
