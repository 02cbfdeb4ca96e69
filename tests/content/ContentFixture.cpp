/*
 * Starts an engine over the assets folder for each test and gathers the error lines logged until
 * the test ends. SetUp looks for the folder first and goes no further without it; TearDown copes
 * with a SetUp that stopped there. LoggedErrors joins the gathered lines for a failure message.
 */
#include "tests/content/ContentFixture.h"

#include "engine/audio/RegisterAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RegisterUi.h"
#include "services/RegisterServices.h"
#include "shell/RegisterShell.h"
#include "tests/content/ContentChecks.h"

// The game modules that exist in this build (set by tests/content/CMakeLists.txt).
#ifdef CONTENT_HAVE_GAMEPLAY
#include "gameplay/RegisterGameplay.h"
#endif
#ifdef CONTENT_HAVE_PRESENTATION
#include "presentation/RegisterPresentation.h"
#endif
#ifdef CONTENT_HAVE_SCREENS
#include "screens/RegisterScreens.h"
#endif
#ifdef CONTENT_HAVE_DEMO
#include "app/DemoComponents.h"
#endif

namespace contenttest {

void RegisterBuiltComponents() {
  // SetUp runs for each test, but registration happens once in a process; later tests rely on what
  // the first one registered.
  static bool done = false;
  if (done) return;
  done = true;
  engine::RegisterRenderComponents();
  engine::RegisterUiComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterAudioComponents();
  RegisterShellComponents();
  RegisterServicesComponents();
#ifdef CONTENT_HAVE_GAMEPLAY
  RegisterGameplayComponents();
#endif
#ifdef CONTENT_HAVE_PRESENTATION
  RegisterPresentationComponents();
#endif
#ifdef CONTENT_HAVE_SCREENS
  RegisterScreensComponents();
#endif
#ifdef CONTENT_HAVE_DEMO
  pomelix_app::RegisterDemoComponents();
#endif
}

void ContentFixture::SetUp() {
  assets = ContentChecks::FindAssets();
  ASSERT_FALSE(assets.empty()) << "no assets folder: set POMELIX_ASSETS or run from the project root";
  engine::Engine::Create();
  engine::Resources::SetRoot(assets);
  RegisterBuiltComponents();
  // Added last, so errors logged while registering are not gathered. The callback holds this, so
  // it must be removed before the fixture goes away.
  sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
}

void ContentFixture::TearDown() {
  // sink_ is still -1 when SetUp found no assets folder.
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
