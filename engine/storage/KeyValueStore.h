#pragma once
// [SECTION] KeyValueStore: typed key-value pairs in one SQLite file, each write durable on return.
//
// File: one table kv(key, value) with user_version 1, WAL journal, synchronous=FULL; a value's
// SQLite storage class is its type. Opening checks the file (page check, version, table) before
// touching it. Not a database, damaged, or another program's (no schema version): renamed with
// its -wal/-shm files, never deleted. Stamped with a version this one does not know, or holding
// tables or columns it does not know (a newer version's): left byte for byte as it is. Cannot be
// opened (permissions, I/O, a folder in its place): left alone. In both of the last two cases the
// store reports every write as failed.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

/// Key-value pairs of one type each (32-bit int, float, string) kept in one SQLite file.
/// Every Set/Delete is a committed, synced transaction when it returns. Keys and string values are
/// text without NUL characters. A store may only be used from the thread that opened it (asserted).
class KeyValueStore {
 public:
  /// Why a store is not open, if it is not.
  enum class State {
    Open,        ///< reads and writes the file (or memory)
    Unopenable,  ///< the file cannot be opened or created
    Newer,       ///< the file is a newer version's store, left untouched
  };

  /// Opens the store file at `path`, creating it and its folder if missing. A file that is not a
  /// usable store is moved aside to "<name>.broken-<UTC time>" (logged) and a fresh store is used.
  /// Never null; if the file cannot be opened at all or is a newer version's, IsOpen() is false
  /// and state() says which (logged).
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& path);
  /// A store that lives in memory only and starts empty; its contents go away with it.
  static std::unique_ptr<KeyValueStore> OpenInMemory();

  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The int under `key`, or `defaultValue` if the key is missing or holds another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float under `key`, or `defaultValue` if the key is missing or holds another type.
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  /// The string under `key`, or `defaultValue` if the key is missing or holds another type.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  /// Stores `value` under `key`, replacing any value of any type. Returns true once committed;
  /// false (logged) if it could not be saved, and the old value stays.
  bool SetInt(std::string_view key, int value);
  /// Same as SetInt. NaN cannot be stored: returns false (logged).
  bool SetFloat(std::string_view key, float value);
  /// Same as SetInt. `value` is kept byte for byte.
  bool SetString(std::string_view key, std::string_view value);

  /// True if `key` holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Removes `key` if present. Returns false (logged) only if the removal could not be saved.
  bool DeleteKey(std::string_view key);
  /// Removes every key. Returns false (logged) if that could not be saved.
  bool DeleteAll();

  /// False when the file could not be opened: reads give defaults, writes fail.
  bool IsOpen() const;
  /// Open, or why not.
  State state() const;
  /// The store file; empty for an in-memory store.
  const std::filesystem::path& Path() const;

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  void AssertOwnerThread() const;

  std::unique_ptr<Impl> impl_;
  std::thread::id owner_;  // the thread that opened the store
};

}  // namespace engine
