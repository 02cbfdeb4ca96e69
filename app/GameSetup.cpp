#include "app/GameSetup.h"

#include "engine/i18n/Localization.h"
#include "engine/platform/StandInAdOverlay.h"
#include "engine/resources/Resources.h"
#include "services/HttpManager.h"

#include <nlohmann/json.hpp>

#include "app/ScenarioDriver.h"
#include "data/Constant.h"
#include "data/PlayerMan.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/core/StateDump.h"
#include "engine/native/StandInSdk.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "services/AndroidUtils.h"
#include "services/NativeMessagePump.h"
#include "shell/AppConstant.h"

namespace fs = std::filesystem;

namespace pomelix_app {
namespace {

// The switch has no default, so compilers that warn about unhandled enumerators can point at a
// newly added mode. Until it gets a case, such a mode falls out of the switch and acts as Ready.
engine::StandInAdMode ToStandIn(AdsMode mode) {
  switch (mode) {
    case AdsMode::None: return engine::StandInAdMode::None;
    case AdsMode::Skip: return engine::StandInAdMode::Skip;
    case AdsMode::Ready: break;
  }
  return engine::StandInAdMode::Ready;
}

void ReadSettingsFile(const fs::path& file) {
  std::error_code ec;
  // symlink_status: a dangling link is a file in the way, not a missing one.
  if (!fs::exists(fs::symlink_status(file, ec))) return;
  std::string text, error;
  if (!engine::RegularFile::Read(file, engine::RegularFile::kSettingsBytes, text, error)) {
    engine::Log::Error("settings: " + error + "; built-in values kept");
    return;
  }
  const nlohmann::json j = engine::JsonText::Parse(text, &error);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("settings: " + file.string() + " is not a JSON object" + (error.empty() ? "" : " (" + error + ")") +
                       "; built-in values kept");
    return;
  }
  struct Setting {
    const char* key;
    std::string* target;
  };
  const Setting settings[] = {{"UnionAdsUrl", &AppConstant::UnionAdsUrl},
                              {"FeedBackEmail", &AppConstant::FeedBackEmail},
                              {"ConfigUrl", &Pomelix::Constant::ConfigUrl}};
  for (const auto& [key, value] : j.items()) {
    const Setting* s = nullptr;
    for (const Setting& candidate : settings) {
      if (key == candidate.key) s = &candidate;
    }
    if (!s) {
      engine::Log::Warn("settings: unknown key " + engine::Log::Excerpt(key) + " ignored");
    } else if (!value.is_string() || value.get<std::string>().empty()) {
      engine::Log::Error("settings: " + key + " must be a non-empty string; built-in value kept");
    } else {
      *s->target = value.get<std::string>();
    }
  }
}

std::string PlayerState() {
  const std::string text = engine::Prefs::GetString(Pomelix::PlayerMan::PLAYER_KEY);
  if (text.empty()) return "null";
  const nlohmann::json j = engine::JsonText::Parse(text);
  // An unreadable record is shown as the text it is, cut as any outside text in a line.
  return j.is_discarded() ? nlohmann::json(engine::Log::Excerpt(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : j.dump();
}

std::string AnalyticsState() {
  nlohmann::json events = nlohmann::json::array();
  if (auto* sdk = dynamic_cast<engine::StandInSdk*>(AndroidUtils::InstalledBridge())) {
    for (const engine::StandInAnalyticsEvent& e : sdk->AnalyticsEvents()) {
      nlohmann::json params = engine::JsonText::Parse(e.params);
      if (params.is_discarded()) params = e.params;
      events.push_back({{"event", e.name}, {"params", std::move(params)}});
    }
  }
  return events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The stand-in's full-screen ad and banner, and where its buttons are (screen pixels, origin
// bottom-left) while they may be pressed, so that a run can see what covers the game.
}  // namespace

void GameSetup::ApplySettings(const fs::path& dataDir, const AppOptions& opt) {
  ReadSettingsFile(dataDir / kSettingsFile);
  // Comes after the file so that the command line wins; an empty option leaves the file's value in
  // place.
  if (!opt.unionUrl.empty()) AppConstant::UnionAdsUrl = opt.unionUrl;
}

bool GameSetup::LoadTerms() {
  std::string error;
  auto terms = engine::Resources::LoadText(kTermsPath, &error);
  // Both calls report into the same error text, and the short circuit keeps a null terms from
  // being dereferenced.
  if (!terms || !engine::Localization::LoadTable(terms->text, &error)) {
    engine::Log::Error(std::string(kTermsPath) + ": " + error);
    return false;
  }
  return true;
}

void GameSetup::Install(const AppOptions& opt, const fs::path& dataDir) {
  ApplySettings(dataDir, opt);
  // Without a window nobody can press an ad's close button; the windowed runner will switch to
  // waiting for the press once it draws the stand-in's ads.
  // In a window the player closes the stand-in's ads; scripted and headless runs close by themselves.
  const bool interactive = !opt.headless && !opt.offscreen && opt.scriptFile.empty() && !opt.autoplay;
  AndroidUtils::InstallBridge(std::make_unique<engine::StandInSdk>(engine::StandInSdkOptions{
      dataDir, ToStandIn(opt.ads), interactive ? engine::StandInClosing::WaitForPress : engine::StandInClosing::Auto}));

  engine::Engine::Get().AddSystem<NativeMessagePump>();
  // Headless frames take no real time; let them wait a little for the network so that a
  // short run still sees the server's answer (or its failure). A measured run waits as a device
  // does, not at all: the wait would count as frame time.
  HttpManager::waitPerFrameMs = opt.headless && opt.metricsFile.empty() ? 2 : 0;
  engine::StateDump::Register("player", PlayerState);
  engine::StateDump::Register("analytics", AnalyticsState);
}

void GameSetup::InstallOverlays(const AppOptions& opt) {
  if (opt.headless) return;
  // Passing a lookup instead of a pointer lets the overlay get null once the bridge is released or
  // replaced.
  engine::Engine::Get().AddSystem<engine::StandInAdOverlay>(
      [] { return dynamic_cast<engine::StandInSdk*>(AndroidUtils::InstalledBridge()); });
}

void GameSetup::InstallScriptCommands(ScenarioDriver& driver) {
  driver.SetHandler("native", [](const nlohmann::json& line, std::string& error) {
    const nlohmann::json& n = line["native"];
    if (!n.is_object() || !n.contains("method") || !n["method"].is_string()) {
      error = "native expects {\"method\": text, \"arg\": text}";
      return false;
    }
    engine::NativeMessage message{std::string(engine::kNativeCallBackObject), n["method"].get<std::string>(), ""};
    // Both optional keys are checked before anything is delivered, so a line with "arg": 5 fails
    // without sending a message.
    for (const char* key : {"arg", "object"}) {
      if (!n.contains(key)) continue;
      if (!n[key].is_string()) {
        error = std::string("native: ") + key + " must be text";
        return false;
      }
    }
    if (n.contains("arg")) message.arg = n["arg"].get<std::string>();
    if (n.contains("object")) message.object = n["object"].get<std::string>();
    NativeMessagePump::Deliver(message);
    return true;
  });
}

void GameSetup::Shutdown() {
  engine::StateDump::Unregister("player");
  engine::StateDump::Unregister("analytics");
  AndroidUtils::InstallBridge(nullptr);
}

}  // namespace pomelix_app
