#pragma once
// [SECTION] ContentFolder: where the binary finds the game's content (assets) at start-up.

#include <filesystem>
#include <string>
#include <vector>

namespace pomelix_app {

/// The folders start-up looked in for the content, in order, and the first that held it.
struct ContentFolder {
  std::vector<std::filesystem::path> tried;  // every folder looked in, in order
  std::filesystem::path found;               // empty when none held the content

  /// True for a folder that holds the game's content (its Scenes folder; what is missing inside
  /// it is reported when read).
  static bool Holds(const std::filesystem::path& dir);

  /// An explicit folder (the --assets flag, else POMELIX_ASSETS) is the only one looked in.
  /// Otherwise: share/pomelix beside the binary's folder (an installed or unpacked tree, and the
  /// build tree, which mirrors it), then an assets folder in the binary's folder or any folder
  /// above it (a build inside the source tree), then each of `installDirs`.
  static ContentFolder Find(const std::string& explicitDir, const std::filesystem::path& executable,
                            const std::vector<std::filesystem::path>& installDirs);

  /// One error line naming every folder looked in.
  std::string NotFoundMessage() const;
};

}  // namespace pomelix_app
