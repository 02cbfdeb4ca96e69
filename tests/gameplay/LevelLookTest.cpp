// A level's look: the shipped looks give the game scene's world their materials, sky and sun, and
// the holes still open in each look's ground; a look with nothing set keeps the scene's, and a
// scene without the world it dresses is told, not crashed.

#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/FruitLevelComponent.h"
#include "gameplay/LevelLook.h"
#include "tests/gameplay/GameplayFixture.h"

using gameplaytest::GameplayFixture;
using Pomelix::PomelixGameView;

namespace {

class LookTest : public GameplayFixture {
 protected:
  static engine::MeshRenderer* Renderer(const char* path) {
    engine::SceneObject* o = engine::Engine::Get().scenes().FindObject(path);
    return o ? o->GetComponent<engine::MeshRenderer>() : nullptr;
  }
  static std::shared_ptr<engine::Material> Mat(const std::string& path) {
    return engine::Resources::Load<engine::Material>(path);
  }
  static engine::SceneObject* Instantiate(const std::string& path) {
    auto t = engine::Resources::Load<engine::ObjectTemplate>(path);
    return t ? engine::Instantiate(*t, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
  }
};

class ShippedLook : public LookTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedLook, DressesTheWorldAndKeepsTheHolesOpen) {
  const std::string name = GetParam();
  PomelixGameView* v = LoadGame();
  ASSERT_TRUE(v);
  // As in a level: the look is built with the level, before the holes are written.
  engine::SceneObject* look = Instantiate("Pomelix/Prefabs/Looks/" + name);
  ASSERT_TRUE(look) << name;
  const Pomelix::LevelLook* lk = look->GetComponent<Pomelix::LevelLook>();
  ASSERT_TRUE(lk);
  v->config = std::make_shared<Pomelix::LevelConfig>(Pomelix::LevelConfig{90});  // a test level with 3 holes
  v->InitGrids();
  ASSERT_TRUE(v->level());

  const std::string base = "Pomelix/Scene/Looks/" + name + "/";
  engine::MeshRenderer* track = Renderer("World/Track");
  ASSERT_TRUE(track);
  ASSERT_EQ(track->materials.size(), 2u);
  EXPECT_EQ(track->materials[0], Mat(base + "Ground"));
  EXPECT_EQ(track->materials[1], Mat(base + "TrackSide"));
  EXPECT_EQ(Renderer("World/Kerbs")->materials[0], Mat(base + "Kerb"));
  EXPECT_EQ(Renderer("World/Sea")->materials[0], Mat(base + "Surround"));
  // The ground on the track is one the view writes the holes into.
  EXPECT_EQ(track->materials[0]->GetFloat("_HoleCount"), 3);
  const auto positions = track->materials[0]->GetVectorArray("_HolePositions");
  ASSERT_GE(positions.size(), 3u);
  EXPECT_EQ(positions[0], glm::vec4(-1, 0, 20, 0));

  const engine::RenderSettings* sky = look->GetComponent<engine::RenderSettings>();
  ASSERT_TRUE(sky);
  EXPECT_EQ(&engine::RenderSettings::Current(), static_cast<const engine::Environment*>(sky)) << "the look's sky and fog";
  const engine::Light* sun = engine::Engine::Get().scenes().FindObject("Sun")->GetComponent<engine::Light>();
  EXPECT_EQ(sun->intensity, lk->sunIntensity);
  EXPECT_EQ(sun->color, lk->sunColor);
}

INSTANTIATE_TEST_SUITE_P(Looks, ShippedLook, ::testing::Values("Orchard", "Beach", "Candy", "Snow", "NightMarket"));

TEST_F(LookTest, ALookWithNothingSetKeepsTheScenesWorld) {
  ASSERT_TRUE(LoadGame());
  engine::MeshRenderer* track = Renderer("World/Track");
  ASSERT_TRUE(track);
  const auto before = track->materials;
  const float sun = engine::Engine::Get().scenes().FindObject("Sun")->GetComponent<engine::Light>()->intensity;
  engine::SceneObject::Create("Look")->AddComponent<Pomelix::LevelLook>();
  EXPECT_EQ(track->materials, before);
  EXPECT_EQ(engine::Engine::Get().scenes().FindObject("Sun")->GetComponent<engine::Light>()->intensity, sun);
  EXPECT_EQ(Count("W LevelLook"), 0);
}

TEST_F(LookTest, ASceneWithoutTheWorldIsToldAndNothingBreaks) {
  engine::SceneObject* look = engine::SceneObject::Create("Look");
  look->SetActive(false);
  auto* lk = look->AddComponent<Pomelix::LevelLook>();
  lk->look = "beach";
  lk->ground = Mat("Pomelix/Scene/Looks/Beach/Ground");
  lk->sunIntensity = 0.5f;
  look->SetActive(true);
  EXPECT_TRUE(Logged("W LevelLook beach: the scene has no renderer at World/Track; it keeps its look"));
  EXPECT_TRUE(Logged("W LevelLook beach: the scene has no Sun light; it keeps its light"));
}

}  // namespace
