/*
 * Exercises the event dispatcher's listener table, on a fresh engine for each test, with three
 * recorder components that append "name:event" to one shared log. A test registers selectors,
 * dispatches, and then compares both the returned count and the log, so call order shows up as a
 * plain list of strings. The recorders hold a pointer to the fixture's log, so they must not be
 * called after the fixture is gone. A recorder can also run a callback inside its handler, which
 * is how the table gets changed in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "shell/TTEventDispatcher.h"

namespace {

class Recorder : public engine::Component {
 public:
  std::string name;
  std::vector<std::string>* log = nullptr;
  // Runs after the log entry is written, so a handler that removes itself still shows up for the
  // current delivery. Left empty, the handler only logs.
  std::function<void(Recorder&)> during;
  void OnEvent(TTEvent& e) {
    log->push_back(name + ":" + e.eventType);
    if (during) during(*this);
  }
  void Other(TTEvent&) { log->push_back(name + ":other"); }
  // Builds a new selector on each call. Tests add with one and remove with another, so they depend
  // on equality by target and method.
  TTListenerSelector Sel() { return TTListenerSelector::Of(this, &Recorder::OnEvent); }
};

class EventBus : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Create();
    bus = TTEventDispatcher::Instance();
    for (const char* n : {"A", "B", "C"}) {
      auto* r = engine::SceneObject::Create(n)->AddComponent<Recorder>();
      r->name = n;
      r->log = &log;
      rec.push_back(r);
    }
  }
  void TearDown() override { engine::Engine::Shutdown(); }

 public:
  TTEventDispatcher* bus = nullptr;
  std::vector<Recorder*> rec;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(EventBus, DeliversFromLastRegistrationToFirst) {
  for (auto* r : rec) ASSERT_TRUE(bus->AddEventListener("E", r->Sel()));
  EXPECT_EQ(bus->DispatchEvent("E"), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"C:E", "B:E", "A:E"}));
  EXPECT_EQ(bus->DispatchEvent("Nobody"), 0);
  EXPECT_FALSE(bus->AddEventListener("", rec[0]->Sel()));
}

TEST_F(EventBus, HandlerIdentityAndDuplicates) {
  int warnings = 0;
  const int sink = engine::Log::AddSink([&](engine::LogLevel l, std::string_view t) {
    // The comparison adds 1 only for a warning with exactly this text; other log output adds 0.
    warnings += l == engine::LogLevel::Warning && t == "重复监听！type=E";
  });
  bus->AddEventListener("E", rec[0]->Sel());
  bus->AddEventListener("E", rec[0]->Sel());  // a handler made anew is the same handler
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(bus->HasEventListener("E", TTListenerSelector::Of(rec[0], &Recorder::OnEvent)));
  EXPECT_FALSE(bus->HasEventListener("E", TTListenerSelector::Of(rec[0], &Recorder::Other)));
  EXPECT_FALSE(bus->HasEventListener("E", rec[1]->Sel()));
  // The repeated registration is warned about but still stored, so one dispatch calls the same
  // handler twice.
  EXPECT_EQ(bus->DispatchEvent("E"), 2);
  EXPECT_EQ(log.size(), 2u);
  // Each removal takes out one entry: two become one, then none, and the third removal finds
  // nothing and returns false.
  EXPECT_TRUE(bus->RemoveEventListener("E", rec[0]->Sel()));
  EXPECT_EQ(bus->DispatchEvent("E"), 1);
  EXPECT_TRUE(bus->RemoveEventListener("E", rec[0]->Sel()));
  EXPECT_FALSE(bus->RemoveEventListener("E", rec[0]->Sel()));
  // The sink writes to a local variable by reference, so it has to go before this function
  // returns.
  engine::Log::RemoveSink(sink);
}

TEST_F(EventBus, ChangesDuringDelivery) {
  struct Case {
    const char* why;
    std::function<void(EventBus&)> arrange;
    std::vector<std::string> first, second;
  };
  // A registers last so it is called first in every case below.
  const Case cases[] = {
      {"a listener added during delivery waits for the next dispatch",
       [](EventBus& t) {
         t.rec[0]->during = [&t](Recorder&) {
           if (!t.bus->HasEventListener("E", t.rec[2]->Sel())) t.bus->AddEventListener("E", t.rec[2]->Sel());
         };
       },
       {"A:E", "B:E"}, {"C:E", "A:E", "B:E"}},
      {"a handler removing itself does not stop the earlier ones",
       [](EventBus& t) { t.rec[0]->during = [&t](Recorder& self) { t.bus->RemoveEventListener("E", self.Sel()); }; },
       {"A:E", "B:E"}, {"B:E"}},
      {"removals that leave the next index past the end stop delivery",
       [](EventBus& t) {
         // B sits at index 0 and A at index 1. While A runs, both entries go, so the next index,
         // 0, already lies past the end of an empty list and B is not called.
         t.rec[0]->during = [&t](Recorder& self) {
           t.bus->RemoveEventListener("E", t.rec[1]->Sel());
           t.bus->RemoveEventListener("E", self.Sel());
         };
       },
       {"A:E"}, {}},
      {"clearing the whole table stops delivery",
       [](EventBus& t) { t.rec[0]->during = [&t](Recorder&) { t.bus->RemoveAllEventListeners(""); }; },
       {"A:E"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The cases share one fixture, so table, callbacks and log are reset by hand; a leftover
    // listener would show up in the next case.
    bus->RemoveAllEventListeners("");
    for (auto* r : rec) r->during = nullptr;
    bus->AddEventListener("E", rec[1]->Sel());
    bus->AddEventListener("E", rec[0]->Sel());
    c.arrange(*this);
    log.clear();
    bus->DispatchEvent("E");
    EXPECT_EQ(log, c.first);
    // With the callbacks off, the second dispatch shows just the table that the first one left
    // behind.
    for (auto* r : rec) r->during = nullptr;
    log.clear();
    bus->DispatchEvent("E");
    EXPECT_EQ(log, c.second);
  }
}

TEST_F(EventBus, ClearingByNameAndByTarget) {
  bus->AddEventListener("E", rec[0]->Sel());
  bus->AddEventListener("F", rec[0]->Sel());
  bus->AddEventListener("F", rec[1]->Sel());
  // Returns false although the listener of E is gone, as the next dispatch shows, so the result
  // does not say whether something was removed.
  EXPECT_FALSE(bus->RemoveAllEventListeners("E"));
  EXPECT_EQ(bus->DispatchEvent("E"), 0);
  // Drops the entry of this target only; the one of B under F stays, hence a count of 1.
  bus->RemoveAllEventListenersWithTarget(rec[0]);
  EXPECT_EQ(bus->DispatchEvent("F"), 1);
  EXPECT_TRUE(bus->RemoveAllEventListeners(""));
  EXPECT_EQ(bus->DispatchEvent("F"), 0);
}

TEST_F(EventBus, SingletonIsOneHiddenPersistentObjectAcrossAccess) {
  // Taken after the set-up has already created the dispatcher, so another Instance() call must
  // leave the number as it is.
  const size_t roots = engine::Engine::Get().scenes().persistentScene().roots().size();
  EXPECT_EQ(TTEventDispatcher::Instance(), bus);
  EXPECT_EQ(engine::Engine::Get().scenes().persistentScene().roots().size(), roots);
  EXPECT_TRUE(bus->sceneObject().hidden);
  EXPECT_TRUE(bus->sceneObject().persistent());
  // A second instance destroys its own object; the first stays registered.
  engine::SceneObject* copy = engine::SceneObject::Create("copy");
  copy->AddComponent<TTEventDispatcher>();
  EXPECT_FALSE(copy->IsAlive());
  EXPECT_EQ(TTEventDispatcher::Instance(), bus);
}

TEST_F(EventBus, DestroyedListenerIsSkippedNotCalled) {
  bus->AddEventListener("E", rec[0]->Sel());
  bus->AddEventListener("E", rec[1]->Sel());
  engine::Destroy(&rec[0]->sceneObject());
  engine::Engine::Get().RunFrames(1);  // its storage is gone now
  // The entry of the destroyed listener is still counted: two entries are walked, one handler
  // runs. The result is therefore not the number of handlers called.
  EXPECT_EQ(bus->DispatchEvent("E"), 2);
  EXPECT_EQ(log, std::vector<std::string>{"B:E"});
}
