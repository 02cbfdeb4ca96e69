#pragma once
// An assets folder made of the shipped assets with the test levels laid over them (symlinks),
// so that tests play small known levels through the real scene, skins and materials.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace gameplaytest {

/// Links every entry of base and over into out; where both have a folder of the same name the
/// two are merged, where both have a file the one of over wins.
inline void MergeInto(const std::filesystem::path& base, const std::filesystem::path& over,
                      const std::filesystem::path& out) {
  namespace fs = std::filesystem;
  fs::create_directories(out);
  std::set<std::string> names;
  for (const fs::path& dir : {base, over}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  }
  for (const std::string& name : names) {
    const fs::path b = base / name, o = over / name;
    if (fs::is_directory(b) && fs::is_directory(o)) {
      MergeInto(b, o, out / name);
    } else {
      fs::create_symlink(fs::exists(o) ? o : b, out / name);
    }
  }
}

/// The shipped assets with tests/gameplay/assets over them, made once per process.
inline const std::filesystem::path& TestAssets() {
  static const std::filesystem::path dir = [] {
    namespace fs = std::filesystem;
    const fs::path source = POMELIX_SOURCE_DIR;
    const fs::path out = fs::temp_directory_path() / ("pomelix_gameplay_assets_" + std::to_string(::getpid()));
    fs::remove_all(out);
    MergeInto(source / "assets", source / "tests/gameplay/assets", out);
    return out;
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(TestAssets(), ec);
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

}  // namespace gameplaytest
