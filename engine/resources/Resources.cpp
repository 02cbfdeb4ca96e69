/*
 * Maps resource paths to files under a root folder and keeps loaded assets in one process-wide
 * cache. Load, in the header, asks Find first, then Resolve, and passes its result to Store or its
 * failure to Report. Failures are not cached, so the next Load tries the disk again. The shared
 * state has no lock.
 */
#include "engine/resources/Resources.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The type is part of the key, so one path can be cached as several asset kinds.
struct Store {
  std::filesystem::path root = "assets";
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
};

Store& S() {
  static Store s;
  return s;
}

// Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
// passes.
bool SafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

std::shared_ptr<TextAsset> TextAsset::LoadFile(const std::filesystem::path& file, const std::string&, std::string& error) {
  auto asset = std::make_shared<TextAsset>();
  if (!ReadFileText(file, asset->text, error)) return nullptr;
  return asset;
}

bool ReadFileText(const std::filesystem::path& file, std::string& out, std::string& error, std::size_t maxBytes) {
  return RegularFile::Read(file, maxBytes, out, error);
}

// Cache keys do not include the root, so old entries would otherwise answer for files in the new
// folder.
void Resources::SetRoot(const std::filesystem::path& assetsDir) {
  S().root = assetsDir;
  S().cache.clear();
}

const std::filesystem::path& Resources::root() { return S().root; }

// The order of extensions decides: for TextAsset, "a/b" tries a/b.json before a/b.txt. File system
// errors count as not found.
std::filesystem::path Resources::Resolve(std::string_view path, const std::vector<std::string_view>& extensions) {
  if (!SafeRelative(path)) return {};
  std::error_code ec;
  for (std::string_view ext : extensions) {
    std::filesystem::path file = S().root / (std::string(path) + std::string(ext));
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::shared_ptr<void> Resources::Find(std::type_index type, std::string_view path) {
  auto it = S().cache.find({type, std::string(path)});
  return it == S().cache.end() ? nullptr : it->second;
}

void Resources::Store(std::type_index type, std::string_view path, std::shared_ptr<void> asset) {
  S().cache[{type, std::string(path)}] = std::move(asset);
}

void Resources::Report(const std::string& message, std::string* error) {
  if (error) {
    *error = message;
  } else {
    Log::Error(message);
  }
}

// A count of 1 is the cache's own reference. An asset held by another cached asset may need a
// second call, after its holder has been dropped.
size_t Resources::UnloadUnused() {
  size_t dropped = 0;
  auto& cache = S().cache;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second.use_count() == 1) {
      it = cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

void Resources::Clear() { S().cache.clear(); }

size_t Resources::CachedCount() { return S().cache.size(); }

}  // namespace engine
