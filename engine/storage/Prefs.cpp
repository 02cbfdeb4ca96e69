#include "engine/storage/Prefs.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::unique_ptr<KeyValueStore>& Current() {
  static std::unique_ptr<KeyValueStore> store;
  return store;
}

KeyValueStore::State& FileState() {
  static KeyValueStore::State state = KeyValueStore::State::Open;
  return state;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& path) {
  // Close the old store first so that reopening the same file never holds it twice.
  Current().reset();
  Current() = KeyValueStore::Open(path);
  FileState() = Current()->state();
  if (FileState() == KeyValueStore::State::Open) return true;
  // The session goes on as usual in memory, and nothing of it ever reaches the file, even if the
  // file could be written later on.
  Current() = KeyValueStore::OpenInMemory();
  Log::Warn("key-value store: this session's values are kept in memory only");
  return false;
}

void Prefs::Close() {
  Current() = KeyValueStore::OpenInMemory();
  FileState() = KeyValueStore::State::Open;
}

bool Prefs::Saving() { return FileState() == KeyValueStore::State::Open; }

KeyValueStore::State Prefs::StoreFileState() { return FileState(); }

KeyValueStore& Prefs::Store() {
  // Null until the first use. A store made here belongs to the calling thread.
  if (!Current()) Current() = KeyValueStore::OpenInMemory();
  return *Current();
}

int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool Prefs::SetInt(std::string_view key, int value) { return Store().SetInt(key, value); }
bool Prefs::SetFloat(std::string_view key, float value) { return Store().SetFloat(key, value); }
bool Prefs::SetString(std::string_view key, std::string_view value) { return Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
bool Prefs::DeleteKey(std::string_view key) { return Store().DeleteKey(key); }
bool Prefs::DeleteAll() { return Store().DeleteAll(); }

}  // namespace engine
