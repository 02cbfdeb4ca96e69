#pragma once
// [SECTION] GameSetup: what the runner adds for the game — the Java side, the message pump, its
// settings, its script commands and its parts of the state line.

#include <filesystem>
#include <string>

#include "app/AppOptions.h"

namespace pomelix_app {

class ScenarioDriver;

class GameSetup {
 public:
  static constexpr const char* kFirstScene = "Boot";
  static constexpr const char* kSettingsFile = "settings.json";  // in the data folder

  /// Settings of the game: the data folder's settings.json ({"UnionAdsUrl", "FeedBackEmail",
  /// "ConfigUrl"}, all optional), then --union-url. A bad file or value is logged and the
  /// built-in value stays.
  static void ApplySettings(const std::filesystem::path& dataDir, const AppOptions& opt);
  /// The term table of the game's texts.
  static constexpr const char* kTermsPath = "Localization/Terms";
  static constexpr const char* kIconPath = "Pomelix/Textures/app_icon";  // the window icon (256x256 PNG)
  /// Loads the term table; false (with one error line naming the file) when it is missing or broken.
  static bool LoadTerms();
  /// After Engine::Create and RegisterGame, before the first scene: settings, the stand-in SDK
  /// (its files in dataDir, ads as --ads says), the native message pump, the state parts.
  static void Install(const AppOptions& opt, const std::filesystem::path& dataDir);
  /// Systems drawn over the game (the stand-in's ads); after the platform's services.
  static void InstallOverlays(const AppOptions& opt);
  /// The script command "native": {"native": {"method": "...", "arg": "...", "object": "..."}}
  /// delivers one message (object defaults to "NativeCallBack", arg to "").
  static void InstallScriptCommands(ScenarioDriver& driver);
  /// After Engine::Shutdown: releases the Java side.
  static void Shutdown();
};

}  // namespace pomelix_app
