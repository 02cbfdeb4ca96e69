#pragma once
// [SECTION] Prefs: the process-wide key-value store the game reads and writes its settings through.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/KeyValueStore.h"

namespace engine {

/// Static front of one process-wide KeyValueStore. Until Open() (and after Close()) it uses a
/// fresh in-memory store, so game code runs in unit tests without files. Main thread only.
class Prefs {
 public:
  /// Makes the store file at `path` the current store (see KeyValueStore::Open). Returns whether
  /// it could be opened. If not (the file cannot be opened, or is a newer version's), the session
  /// runs on a fresh in-memory store instead, which never reaches the file, until the next Open.
  static bool Open(const std::filesystem::path& path);
  /// Closes the current store and goes back to a fresh, empty in-memory store.
  static void Close();
  /// False when the last Open could not use its file, so nothing of this session will be kept.
  static bool Saving();
  /// What the last Open found at its file: Open when it saves (and before any Open), else why not.
  static KeyValueStore::State StoreFileState();
  /// The current store; valid until the next Open or Close.
  static KeyValueStore& Store();

  /// KeyValueStore::GetInt on the current store.
  static int GetInt(std::string_view key, int defaultValue = 0);
  /// KeyValueStore::GetFloat on the current store.
  static float GetFloat(std::string_view key, float defaultValue = 0);
  /// KeyValueStore::GetString on the current store.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  /// KeyValueStore::SetInt on the current store: committed when it returns true.
  static bool SetInt(std::string_view key, int value);
  /// KeyValueStore::SetFloat on the current store: committed when it returns true.
  static bool SetFloat(std::string_view key, float value);
  /// KeyValueStore::SetString on the current store: committed when it returns true.
  static bool SetString(std::string_view key, std::string_view value);
  /// KeyValueStore::HasKey on the current store.
  static bool HasKey(std::string_view key);
  /// KeyValueStore::DeleteKey on the current store.
  static bool DeleteKey(std::string_view key);
  /// KeyValueStore::DeleteAll on the current store.
  static bool DeleteAll();
};

}  // namespace engine
