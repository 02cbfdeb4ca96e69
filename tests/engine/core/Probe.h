/*
 * Gives the engine tests a component that writes one "name.hook" entry per hook into a shared log,
 * and a fixture that owns the engine and that log. Tests add Probes with the fixture's log, run
 * frames, then compare Joined() with the expected sequence. Optional callbacks let a test act from
 * inside a hook.
 */
#pragma once
// A component that records the hooks it receives, for lifecycle tests.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace enginetest {

struct ProbeLog {
  std::vector<std::string> lines;
  void Add(const std::string& who, const std::string& what) { lines.push_back(who + "." + what); }
  std::string Joined() const {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
    return out;
  }
  void Clear() { lines.clear(); }
};

class Probe : public engine::Component {
 public:
  // The log is held by reference, so it must outlive the component.
  Probe(ProbeLog& log, std::string who) : log_(log), who_(std::move(who)) {}
  std::function<void(Probe&)> onUpdate;
  // On an active object create runs inside AddComponent, so a callback assigned to the returned
  // pointer comes too late there.
  std::function<void(Probe&)> onCreate;
  std::function<void(Probe&)> onDestroy;
  // Silences only the update, late and fixed entries; onUpdate is still called when this is false.
  bool recordUpdates = true;

  void OnCreate() override {
    log_.Add(who_, "create");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override { log_.Add(who_, "enable"); }
  void OnStart() override { log_.Add(who_, "start"); }
  void Update() override {
    if (recordUpdates) log_.Add(who_, "update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (recordUpdates) log_.Add(who_, "late");
  }
  void FixedUpdate() override {
    if (recordUpdates) log_.Add(who_, "fixed");
  }
  void OnDisable() override { log_.Add(who_, "disable"); }
  void OnDestroy() override {
    // Logged before the callback, so entries caused by the callback follow this one.
    log_.Add(who_, "destroy");
    if (onDestroy) onDestroy(*this);
  }
  void OnAppPause(bool paused) override { log_.Add(who_, paused ? "pause" : "resume"); }

 private:
  ProbeLog& log_;
  std::string who_;
};

/// Creates the engine for one test and shuts it down after.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Create(); }
  void TearDown() override { engine::Engine::Shutdown(); }
  engine::Engine& E() { return engine::Engine::Get(); }
  // A member of the fixture, so it still exists while TearDown shuts the engine down.
  ProbeLog log;
};

}  // namespace enginetest
