/*
 * Gives a content test a new engine rooted at the assets folder and collects the error lines
 * logged until TearDown.
 */
#include "tests/content/ContentFixture.h"

#include "app/RegisterGame.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/content/ContentChecks.h"

namespace contenttest {

void RegisterBuiltComponents() {
  // The static's initialiser runs once per process, so later tests do not register the types
  // again.
  static const bool done = [] {
    pomelix_app::RegisterGame();
    return true;
  }();
  (void)done;
}

void ContentFixture::SetUp() {
  assets = ContentChecks::FindAssets();
  ASSERT_FALSE(assets.empty()) << "no assets folder: set POMELIX_ASSETS or run from the project root";
  engine::Engine::Create();
  engine::Resources::SetRoot(assets);
  RegisterBuiltComponents();
  sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
}

void ContentFixture::TearDown() {
  // TearDown runs even when SetUp stopped at its ASSERT, so sink_ may still be -1 and the engine
  // may not exist.
  if (sink_ >= 0) engine::Log::RemoveSink(sink_);
  if (engine::Engine::Exists()) engine::Engine::Shutdown();
  engine::Resources::Clear();
}

std::string ContentFixture::LoggedErrors() const {
  std::string out;
  for (const std::string& e : errors) out += e + "\n";
  return out;
}

}  // namespace contenttest
