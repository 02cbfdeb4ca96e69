#pragma once
// A fresh engine with the game's systems (input, UI, physics, tweens, silent audio), every
// component registered, the test levels over the shipped assets, the tables and a new player;
// LoadGame() loads the real game scene and returns its level view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RegisterGame.h"
#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/resources/Resources.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/UiSystem.h"
#include "flow/GameMan.h"
#include "flow/ScreenRequests.h"
#include "gameplay/PomelixGameView.h"
#include "services/AdsManager.h"
#include "shell/AppConstant.h"
#include "tests/gameplay/AssetOverlay.h"
#include "tests/support/GameTestSupport.h"

namespace gameplaytest {

inline void RegisterAllComponents() {
  static const bool done = [] {
    // Up to the start-up scene, which some tests leave the level for. The dialogs' requests are
    // reset to their stand-ins before every test.
    pomelix_app::RegisterGame(pomelix_app::GameLayer::Boot);
    return true;
  }();
  (void)done;
}

class GameplayFixture : public servicestest::GameFixture {
 public:
  void SetUp() override {
    GameFixture::SetUp();
    RegisterAllComponents();
    engine::Resources::Clear();
    engine::Resources::SetRoot(TestAssets());
    engine::Engine& e = engine::Engine::Get();
    e.scenes().SetSource(std::make_unique<engine::TemplateSceneSource>());
    e.AddSystem<engine::InputSystem>();
    e.AddSystem<engine::UiSystem>();
    e.AddSystem<engine::PhysicsSystem>();
    engine::AudioSettings audio;
    audio.backend = engine::AudioBackendKind::Null;
    e.AddSystem<engine::AudioSystem>(audio);
    engine::Input::Reset();
    Pomelix::ScreenRequests::Reset();
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    AppConstant::CurrentGameName = "Pomelix";
    ASSERT_TRUE(Pomelix::ConfigMan::Instance()->Reload());
    Pomelix::PlayerMan::Instance()->InitData();
    AdsManager::Instance()->Init(30);
  }
  void TearDown() override {
    Pomelix::ScreenRequests::Reset();
    engine::Input::Reset();
    GameFixture::TearDown();
    engine::Resources::Clear();
  }

  /// Loads the game scene for the player's level (draws for key, magnet and chest box are
  /// queued first when given) and runs until its view has started.
  Pomelix::PomelixGameView* LoadGame(std::vector<int> levelDraws = {99, 99, 99}) {
    QueueDraws(levelDraws);
    engine::Engine::Get().scenes().LoadScene("Pomelix_GameScene");
    Frames(2);
    Pomelix::PomelixGameView* v = Pomelix::PomelixGameView::Current();
    EXPECT_NE(v, nullptr) << "the game scene has no level view";
    return v;
  }
  static void QueueDraws(const std::vector<int>& draws) {
    engine::Random::ClearQueue();
    for (int d : draws) engine::Random::QueueInts({d});
  }

  /// A finger: down, then moves, then up, each in its own frame.
  static void Touch(engine::TouchPhase phase, float x, float y = 600) { engine::Input::InjectTouch(0, phase, x, y); }
  void Down(float x, float y = 600) {
    Touch(engine::TouchPhase::Began, x, y);
    Frames(1);
  }
  void Move(float x, float y = 600) {
    Touch(engine::TouchPhase::Moved, x, y);
    Frames(1);
  }
  void Up(float x, float y = 600) {
    Touch(engine::TouchPhase::Ended, x, y);
    Frames(1);
  }
  /// The start swipe: a finger down at the centre and 40 pixels to the right.
  void Swipe(Pomelix::PomelixGameView& v) {
    Down(360);
    Move(400);
    Up(400);
    ASSERT_EQ(v.gameStep, Pomelix::GameStep::Start);
  }

  /// An obstacle box (trigger) covering x0..x1, placed a little ahead of the body.
  static engine::SceneObject* Obstacle(float x0, float x1, float z, const std::string& tag = "Obstacle") {
    engine::SceneObject* o = engine::SceneObject::Create("TestObstacle");
    o->tag = tag;
    o->transform().SetPosition({(x0 + x1) / 2, 0.5f, z});
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {x1 - x0, 1.0f, 0.4f};
    return o;
  }
  int Count(std::string_view prefix) const { return static_cast<int>(LinesStarting(prefix).size()); }
};

}  // namespace gameplaytest
