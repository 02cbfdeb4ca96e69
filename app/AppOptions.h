#pragma once
// [SECTION] AppOptions: the command line of the pomelix binary.

#include <cstdint>
#include <optional>
#include <string>

namespace pomelix_app {

enum class AdsMode { Ready, None, Skip };
/// Which bot plays with --autoplay: the perfect one, or the one that plays like a person.
enum class BotKind { Perfect, Player };

struct AppOptions {
  bool headless = false;
  int width = 720;                  // screen pixels
  int height = 1280;
  bool screenGiven = false;         // --screen was given: a window of exactly that size
  int frames = -1;                  // stop after this many frames; -1 runs until quit
  std::optional<uint64_t> seed;     // random seed; time-based when missing
  std::string dataDir;              // key-value store, logs, analytics
  std::string assetsDir;
  std::optional<int64_t> clockMs;   // start the wall clock here (ms since 1970, local)
  AdsMode ads = AdsMode::Ready;
  std::string unionUrl;
  bool autoplay = false;
  BotKind bot = BotKind::Perfect;
  std::string scriptFile;
  std::string startScene;           // first scene to load; the game's boot scene by default
  bool fullscreen = false;
  bool offscreen = false;           // windowed rendering without a window (screenshots in CI)
  std::string metricsFile;          // measurements of the run as JSON lines; "" for none
  int levels = -1;                  // stop after this many levels have ended; -1 never
  bool stateChanges = false;        // print a STATE line whenever what a player sees changes
  std::string dumpComponents;       // write the component registry's description here ("-": stdout) and stop
  std::string language;             // "English" or "Chinese": chosen and stored as in Settings; "" keeps the stored one
};

/// Parses argv; false with a message in error for unknown or malformed flags.
bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
/// The usage text printed by --help.
std::string UsageText();

}  // namespace pomelix_app
