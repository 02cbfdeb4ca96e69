/*
 * Feeds a ScenarioDriver an unsorted script with two handlers, runs the engine for 120 frames,
 * then checks the call order, the error text and the quit request.
 */
#include <gtest/gtest.h>

#include "app/ScenarioDriver.h"
#include "engine/core/Engine.h"

using namespace pomelix_app;

TEST(ScenarioDriverTest, RunsCommandsInTimeOrderAndStopsOnAFailingOne) {
  engine::Engine::Create();
  auto& d = engine::Engine::Get().AddSystem<ScenarioDriver>();
  std::vector<std::string> ran;
  d.SetHandler("a", [&](const nlohmann::json& j, std::string&) {
    ran.push_back("a" + std::to_string(j["a"].get<int>()));
    return true;
  });
  d.SetHandler("fail", [&](const nlohmann::json&, std::string& e) {
    e = "boom";
    return false;
  });
  std::string error;
  ASSERT_TRUE(d.Load("{\"at\": 0.5, \"a\": 2}\n\n{\"at\": 0.1, \"a\": 1}\n{\"at\": 0.5, \"a\": 3}\n{\"at\": 1, \"fail\": 1}\n"
                     "{\"at\": 2, \"a\": 4}\n",
                     error))
      << error;
  engine::Engine::Get().RunFrames(120);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "a3"}));
  EXPECT_TRUE(d.failed());
  EXPECT_EQ(d.error(), "script line 5: boom");
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
  engine::Engine::Shutdown();
}
