/*
 * Tests scene loading and object lookup against an in-memory scene source. The fixture registers
 * FakeSource with two small scenes, A and B; a load passes a name through Prepare, whose result
 * Build turns into inactive roots plus a list of which ones should be active. Tests then run
 * frames to let a load take effect and read the active scene and the hook log.
 */
#include <gtest/gtest.h>

#include <map>

#include "Probe.h"
#include "engine/core/Ref.h"

using namespace engine;
using namespace enginetest;

namespace {

// Builds scenes from a description: each scene has roots with names; roots named "*off" start inactive.
class FakeSource : public SceneSource {
 public:
  std::map<std::string, std::vector<std::string>> scenes;
  // Must be set before a load, since Build dereferences it for every root.
  ProbeLog* log = nullptr;

  std::shared_ptr<const void> Prepare(const std::string& name, std::string& error) override {
    auto it = scenes.find(name);
    if (it == scenes.end()) {
      error = "no such scene";
      return nullptr;
    }
    // The shared pointer still deletes a std::string after the conversion to const void, and Build
    // relies on that exact type when it casts back.
    return std::make_shared<std::string>(name);
  }
  bool Build(const std::shared_ptr<const void>& prepared, Scene& staging, std::vector<bool>& wantActive,
             std::string&) override {
    const auto& name = *static_cast<const std::string*>(prepared.get());
    for (const std::string& root : scenes[name]) {
      // Roots are made inactive, so no hooks run while the scene is being staged; the wanted state
      // goes into wantActive instead, one entry per root in the same order.
      SceneObject* o = SceneObject::CreateIn(staging, root, false);
      o->AddComponent<Probe>(*log, root)->recordUpdates = false;
      // Matches "off" anywhere in the name: "b2off" gives false, "b1" gives true.
      wantActive.push_back(root.find("off") == std::string::npos);
    }
    return true;
  }
};

class Scenes : public EngineFixture {
 protected:
  void SetUp() override {
    // The engine must exist before E() is used below.
    EngineFixture::SetUp();
    auto src = std::make_unique<FakeSource>();
    src->log = &log;
    src->scenes["A"] = {"a1", "a2"};
    src->scenes["B"] = {"b1", "b2off"};
    // Taken before the move, which hands ownership to the scene manager.
    source = src.get();
    E().scenes().SetSource(std::move(src));
  }
  FakeSource* source = nullptr;
};

}  // namespace

TEST_F(Scenes, SyncLoadTakesEffectAtEndOfFrameAndKeepsPersistentObjects) {
  E().scenes().LoadScene("A");
  // The call only requests the load; the old scene stays active until the frame runs.
  EXPECT_EQ(E().scenes().activeScene().name(), "Untitled");
  E().RunFrames(1);
  ASSERT_EQ(E().scenes().activeScene().name(), "A");
  EXPECT_EQ(log.Joined(), "a1.create a1.enable a2.create a2.enable");
  SceneObject* keeper = SceneObject::Create("keeper");
  keeper->MarkPersistent();
  Ref<SceneObject> a1 = E().scenes().FindObject("a1");
  ASSERT_TRUE(a1);
  E().RunFrames(1);
  log.Clear();
  E().scenes().LoadScene("B");
  E().RunFrames(1);
  EXPECT_FALSE(a1);
  EXPECT_TRUE(keeper->IsAlive());
  // The old scene is torn down root by root before the new one's hooks run. b2off logs nothing
  // because it stays inactive, and keeper has no Probe.
  EXPECT_EQ(log.Joined(), "a1.disable a1.destroy a2.disable a2.destroy b1.create b1.enable");
  EXPECT_EQ(E().scenes().FindObject("b2off"), nullptr);  // inactive objects are not found
}

TEST_F(Scenes, MissingSceneKeepsTheCurrentOne) {
  E().scenes().LoadScene("A");
  E().RunFrames(1);
  // Prepare returns null for this name, and the failed load must leave scene A in place.
  E().scenes().LoadScene("Nope");
  E().RunFrames(1);
  EXPECT_EQ(E().scenes().activeScene().name(), "A");
  EXPECT_NE(E().scenes().FindObject("a2"), nullptr);
}

TEST_F(Scenes, AsyncLoadReportsRisingProgressThenSwitches) {
  auto op = E().scenes().LoadSceneAsync("B");
  float last = -1;
  int frames = 0;
  // The cap of ten frames ends the loop even if the load never finishes.
  while (!op->isDone() && frames < 10) {
    EXPECT_GE(op->progress(), last);
    last = op->progress();
    EXPECT_NE(E().scenes().activeScene().name(), "B");
    E().RunFrames(1);
    ++frames;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(E().scenes().activeScene().name(), "B");
  // More than one frame passed, so the load did not complete in a single step.
  EXPECT_GT(frames, 1);
}

TEST_F(Scenes, FindObjectOfTypeSkipsInactiveAndDisabled) {
  SceneObject* off = SceneObject::Create("off");
  off->AddComponent<Probe>(log, "off");
  off->SetActive(false);
  SceneObject* dis = SceneObject::Create("dis");
  dis->AddComponent<Probe>(log, "dis")->SetEnabled(false);
  // One candidate sits on an inactive object and the other is itself disabled, so neither counts.
  EXPECT_EQ(E().scenes().FindObjectOfType<Probe>(), nullptr);
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* kid = SceneObject::Create("kid", &parent->transform());
  Probe* p = kid->AddComponent<Probe>(log, "kid");
  EXPECT_EQ(E().scenes().FindObjectOfType<Probe>(), p);
  // A slash-separated path and a bare name both reach the nested object.
  EXPECT_EQ(E().scenes().FindObject("parent/kid"), kid);
  EXPECT_EQ(E().scenes().FindObject("kid"), kid);
}
