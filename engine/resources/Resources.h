#pragma once
// [SECTION] Resources: resource paths ("Pomelix/Config/LevelConfigs", "Prefabs/SlotView") mapped to
// files under the assets folder by adding the asset kind's extension; loaded once and cached.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/RegularFile.h"

namespace engine {

/// A text resource (tables, term lists, scripts).
struct TextAsset {
  static constexpr const char* kExtensions[] = {".json", ".txt"};
  static std::shared_ptr<TextAsset> LoadFile(const std::filesystem::path& file, const std::string& path,
                                             std::string& error);
  std::string text;
};

/// Process-wide resource store. An asset kind T provides `static constexpr const char* kExtensions[]`
/// and `static std::shared_ptr<T> LoadFile(const std::filesystem::path&, const std::string& path,
/// std::string& error)`. Main thread only.
class Resources {
 public:
  /// The assets folder all resource paths are relative to.
  static void SetRoot(const std::filesystem::path& assetsDir);
  static const std::filesystem::path& root();

  /// The file of a resource path with the first extension that exists, or empty. Paths that
  /// leave the assets folder ("..", absolute) never resolve.
  static std::filesystem::path Resolve(std::string_view path, const std::vector<std::string_view>& extensions);

  /// Loads (or returns the cached) asset. On failure returns nullptr, logs an error line and,
  /// when error is given, stores the reason there instead of logging.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path, std::string* error = nullptr) {
    std::vector<std::string_view> exts(std::begin(T::kExtensions), std::end(T::kExtensions));
    std::shared_ptr<void> cached = Find(typeid(T), path);
    if (cached) return std::static_pointer_cast<T>(cached);
    const std::filesystem::path file = Resolve(path, exts);
    std::string err;
    std::shared_ptr<T> asset;
    if (file.empty()) {
      err = "resource not found: " + std::string(path);
    } else {
      asset = T::LoadFile(file, std::string(path), err);
      if (!asset && err.empty()) err = "cannot load " + file.string();
    }
    if (!asset) {
      Report(err, error);
      return nullptr;
    }
    Store(typeid(T), path, asset);
    return asset;
  }
  /// True when a file exists for the path with one of T's extensions.
  template <class T>
  static bool Exists(std::string_view path) {
    return !Resolve(path, std::vector<std::string_view>(std::begin(T::kExtensions), std::end(T::kExtensions))).empty();
  }

  static std::shared_ptr<TextAsset> LoadText(std::string_view path, std::string* error = nullptr) {
    return Load<TextAsset>(path, error);
  }

  /// Drops cached assets nobody else holds.
  static size_t UnloadUnused();
  /// Drops the whole cache (holders keep their copies).
  static void Clear();
  static size_t CachedCount();

 private:
  static std::shared_ptr<void> Find(std::type_index type, std::string_view path);
  static void Store(std::type_index type, std::string_view path, std::shared_ptr<void> asset);
  static void Report(const std::string& message, std::string* error);
};

/// Reads a whole file when it is a regular file of at most maxBytes (RegularFile::Read); false with
/// error naming the file when it is not or cannot be read.
bool ReadFileText(const std::filesystem::path& file, std::string& out, std::string& error,
                  std::size_t maxBytes = RegularFile::kContentTextBytes);

}  // namespace engine
