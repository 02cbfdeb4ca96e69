#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

#if defined(__EMSCRIPTEN__)
extern "C" {
// engine/storage/web/StoragePersist.js: writes the page's data folder back to IndexedDB.
void pomelix_storage_persist();
}
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;     // PRAGMA user_version of a store file
constexpr int kBusyTimeoutMs = 2000;  // wait for another connection's lock before failing
constexpr int kAnyType = 0;           // Lookup: accept any storage class (SQLite's start at 1)
// `value` has no declared type on purpose: SQLite then keeps each value in its own storage class
// (INTEGER, REAL, TEXT), which is how a key remembers the type it was set with.
constexpr std::string_view kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// Files SQLite keeps next to the store; they belong to it and travel with it when it is moved.
constexpr const char* kSideFileSuffixes[] = {"-wal", "-shm", "-journal"};

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabasePtr = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Leaves a cached statement ready for its next use, whatever path the caller returns by.
class ScopedReset {
 public:
  explicit ScopedReset(sqlite3_stmt* statement) : statement_(statement) {}
  ~ScopedReset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  ScopedReset(const ScopedReset&) = delete;
  ScopedReset& operator=(const ScopedReset&) = delete;

 private:
  sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
  // A null pointer would bind SQL NULL; an empty view must stay an empty string.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

/// Outcome of connecting to a store file.
enum class Connection {
  Ok,
  Broken,  // not a database, damaged, or another program's database: moved aside
  Newer,   // stamped with our schema version but not this version's layout: left as it is
  Failed,  // cannot be opened at all (permissions, I/O, a folder in its place)
};

Connection Classify(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Connection::Broken
                                                               : Connection::Failed;
}

/// Runs a statement that yields at most one interesting row; `text` gets its first column.
int QueryText(sqlite3* db, std::string_view sql, std::string& text) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  StatementPtr statement(raw);
  if (rc != SQLITE_OK) return rc;
  text.clear();
  rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (chars != nullptr) text.assign(chars, static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, std::string_view sql, int& value) {
  std::string text;
  const int rc = QueryText(db, sql, text);
  value = rc == SQLITE_OK && !text.empty() ? std::atoi(text.c_str()) : 0;
  return rc;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return std::string(text, length);
}

fs::path WithSuffix(fs::path path, const char* suffix) {
  path += suffix;
  return path;
}

/// Renames the store file and its side files to an unused "<name>.broken-<stamp>" sibling.
bool MoveAside(const fs::path& file, fs::path& backup, std::string& error) {
  const std::string base = file.filename().string() + ".broken-" + UtcStamp();
  std::error_code ec;
  for (int n = 0;; ++n) {
    backup = file.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    bool taken = fs::exists(backup, ec);
    for (const char* suffix : kSideFileSuffixes) taken = taken || fs::exists(WithSuffix(backup, suffix), ec);
    if (!taken) break;
  }
  fs::rename(file, backup, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : kSideFileSuffixes) {
    const fs::path side = WithSuffix(file, suffix);
    if (!fs::exists(side, ec)) continue;
    // A leftover log next to a fresh file would be replayed into it, so failing here must stop the open.
    fs::rename(side, WithSuffix(backup, suffix), ec);
    if (ec) {
      error = "cannot move " + side.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace

struct KeyValueStore::Impl {
  fs::path path;           // empty when in memory
  DatabasePtr db;          // null when the store could not be opened
  State state = State::Open;
  StatementPtr find;       // value of one key
  StatementPtr upsert;     // set one key
  StatementPtr remove;     // delete one key
  StatementPtr removeAll;  // delete every key

  std::string Name() const { return path.empty() ? std::string("(in memory)") : path.string(); }

  std::string LastError() const { return db ? sqlite3_errmsg(db.get()) : "not open"; }

  void Close() {
    find.reset();
    upsert.reset();
    remove.reset();
    removeAll.reset();
    db.reset();
  }

  int Prepare(std::string_view sql, StatementPtr& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
  }

  /// Opens `path` (or memory), checks that it is a store of ours and prepares the statements.
  Connection Connect(std::string& reason) {
    const std::string name = path.empty() ? std::string(":memory:") : path.string();
    std::error_code ec;
    const bool walFound = !path.empty() && fs::exists(WithSuffix(path, "-wal"), ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    auto fail = [&](int code) {
      reason = db ? LastError() : std::string(sqlite3_errstr(code));
      const Connection outcome = Classify(code);
      Close();
      return outcome;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Closing the last connection folds a WAL it found into the file: until the file is known to
    // be ours, closing must leave both byte for byte as they were. (A WAL the connection made
    // itself is empty and goes away at close either way.)
    if (walFound) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Nothing may change the file before it is known to be ours: a file that is not is moved
    // aside exactly as it was found.
    std::string text;
    // The store is small, so a full page check on open is cheap and catches truncated files.
    if ((rc = QueryText(raw, "PRAGMA quick_check", text)) != SQLITE_OK) return fail(rc);
    if (text != "ok") {
      reason = "integrity check failed: " + text;
      Close();
      return Connection::Broken;
    }
    int version = 0;
    int objects = 0;
    if ((rc = QueryInt(raw, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryInt(raw, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return fail(rc);
    const bool empty = version == 0 && objects == 0;
    if (!empty && version <= 0) {
      // We stamp every store at creation; an unstamped database is another program's.
      reason = "a database without our schema version";
      Close();
      return Connection::Broken;
    }
    if (!empty) {
      // A later version of the game that changed the file stamps it higher or adds to its tables;
      // either way this version can neither read it safely nor write it, and must not take it
      // from the version that can.
      if (version != kSchemaVersion) {
        reason = "schema version " + std::to_string(version) + ", this version knows " + std::to_string(kSchemaVersion);
        Close();
        return Connection::Newer;
      }
      rc = QueryText(raw, "SELECT sql FROM sqlite_master WHERE type='table' AND name='kv'", text);
      if (rc != SQLITE_OK) return fail(rc);
      if (text != kCreateTable) {
        reason = "schema version " + std::to_string(version) + " with a kv table this version does not know";
        Close();
        return Connection::Newer;
      }
      // Our file holds the one table and nothing else: a trigger or view of another writer
      // would run inside every later write (a RAISE in one made every save fail).
      if (objects != 1) {
        reason = "schema version " + std::to_string(version) + " with tables or other objects this version does not know";
        Close();
        return Connection::Newer;
      }
    }
    if (walFound) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (!path.empty()) {
      // WAL with FULL sync: a commit is on disk when it returns, and a torn write is never read.
      if ((rc = QueryText(raw, "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return fail(rc);
      if (text != "wal") Log::Warn("key-value store " + Name() + " runs in journal mode " + text + ", not wal");
    }
    if ((rc = sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return fail(rc);
    }
    if (empty) {
      const std::string create = "BEGIN IMMEDIATE; " + std::string(kCreateTable) +
                                 "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
      // On failure, closing the connection rolls the open transaction back.
      if ((rc = sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
    }

    if ((rc = Prepare("SELECT value FROM kv WHERE key = ?1", find)) != SQLITE_OK ||
        (rc = Prepare("INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", upsert)) != SQLITE_OK ||
        (rc = Prepare("DELETE FROM kv WHERE key = ?1", remove)) != SQLITE_OK ||
        (rc = Prepare("DELETE FROM kv", removeAll)) != SQLITE_OK) {
      return fail(rc);
    }
    return Connection::Ok;
  }

  /// Looks `key` up; `read` turns the found value into T if it has `storageClass` (or kAnyType).
  template <class T, class Read>
  T Lookup(std::string_view key, int storageClass, T fallback, Read&& read) const {
    if (!db) return fallback;
    sqlite3_stmt* statement = find.get();
    ScopedReset reset(statement);
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) return fallback;
    if (rc != SQLITE_ROW) {
      Log::Error("key-value store " + Name() + ": cannot read \"" + std::string(key) + "\" (" +
                 (rc == SQLITE_TOOBIG ? std::string(sqlite3_errstr(rc)) : LastError()) + ")");
      return fallback;
    }
    if (storageClass != kAnyType && sqlite3_column_type(statement, 0) != storageClass) return fallback;
    return read(statement);
  }

  /// Runs one write statement as its own committed transaction; `bind` binds its parameters.
  template <class Bind>
  bool Write(sqlite3_stmt* statement, const std::string& action, Bind&& bind) {
    if (!db) {
      Log::Error("key-value store " + Name() + " is not open; cannot " + action);
      return false;
    }
    ScopedReset reset(statement);
    int rc = bind(statement);
    if (rc != SQLITE_OK) {
      Log::Error("key-value store " + Name() + ": cannot " + action + " (" + sqlite3_errstr(rc) + ")");
      return false;
    }
    if (sqlite3_step(statement) != SQLITE_DONE) {
      Log::Error("key-value store " + Name() + ": cannot " + action + " (" + LastError() + ")");
      return false;
    }
#if defined(__EMSCRIPTEN__)
    // In the browser the file system is memory: the commit lasts once the page has copied the
    // folder to IndexedDB, which it starts now.
    if (!path.empty()) pomelix_storage_persist();
#endif
    return true;
  }

  /// Stores one value; `bindValue` binds it as parameter 2.
  template <class BindValue>
  bool Save(std::string_view key, BindValue&& bindValue) {
    return Write(upsert.get(), "save \"" + std::string(key) + "\"", [&](sqlite3_stmt* statement) {
      const int rc = BindText(statement, 1, key);
      return rc == SQLITE_OK ? bindValue(statement) : rc;
    });
  }
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)), owner_(std::this_thread::get_id()) {}

KeyValueStore::~KeyValueStore() {
  AssertOwnerThread();
  impl_->Close();
#if defined(__EMSCRIPTEN__)
  // Closing folds the journal into the file: the page keeps that state too.
  if (!impl_->path.empty()) pomelix_storage_persist();
#endif
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& path) {
  auto impl = std::make_unique<Impl>();
  if (path.empty()) {
    // An empty path must not quietly become a store that forgets everything.
    Log::Error("key-value store cannot be opened (no file path given); values will not be saved");
    impl->state = State::Unopenable;
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }
  std::error_code ec;
  impl->path = fs::absolute(path, ec);
  if (ec) impl->path = path;
  const std::string name = impl->Name();

  if (impl->path.has_parent_path()) {
    fs::create_directories(impl->path.parent_path(), ec);
    if (ec) {
      Log::Error("key-value store " + name + " cannot be opened (cannot create its folder: " + ec.message() +
                 "); values will not be saved");
      impl->state = State::Unopenable;
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
    }
  }

  std::string reason;
  Connection outcome = impl->Connect(reason);
  if (outcome == Connection::Newer) {
    Log::Error("key-value store " + name + " comes from a newer version of the game (" + reason +
               "); it is left as it is and values will not be saved");
    impl->state = State::Newer;
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
  }
  if (outcome == Connection::Broken) {
    fs::path backup;
    std::string moveError;
    if (!MoveAside(impl->path, backup, moveError)) {
      Log::Error("key-value store " + name + " is not usable (" + reason + ") and cannot be moved to " +
                 backup.string() + " (" + moveError + "); values will not be saved");
      impl->state = State::Unopenable;
      return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
    }
    Log::Error("key-value store " + name + " is not usable (" + reason + "); moved it to " + backup.string() +
               " and started a fresh store");
    outcome = impl->Connect(reason);
  }
  if (outcome != Connection::Ok) {
    Log::Error("key-value store " + name + " cannot be opened (" + reason + "); values will not be saved");
    impl->state = State::Unopenable;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory() {
  auto impl = std::make_unique<Impl>();
  std::string reason;
  if (impl->Connect(reason) != Connection::Ok) {
    Log::Error("key-value store in memory cannot be opened (" + reason + "); values will not be kept");
    impl->state = State::Unopenable;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

void KeyValueStore::AssertOwnerThread() const {
  assert(std::this_thread::get_id() == owner_ && "KeyValueStore used from a thread other than the one that opened it");
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
  AssertOwnerThread();
  return impl_->Lookup(key, SQLITE_INTEGER, defaultValue, [defaultValue](sqlite3_stmt* statement) {
    const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
    // Only a foreign writer can leave a wider integer here; it is not a value of ours.
    const bool fits = value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(value) : defaultValue;
  });
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
  AssertOwnerThread();
  return impl_->Lookup(key, SQLITE_FLOAT, defaultValue, [](sqlite3_stmt* statement) {
    return static_cast<float>(sqlite3_column_double(statement, 0));
  });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
  AssertOwnerThread();
  return impl_->Lookup(key, SQLITE_TEXT, std::string(defaultValue), [](sqlite3_stmt* statement) {
    const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int length = sqlite3_column_bytes(statement, 0);
    return chars != nullptr ? std::string(chars, static_cast<size_t>(length)) : std::string();
  });
}

bool KeyValueStore::SetInt(std::string_view key, int value) {
  AssertOwnerThread();
  return impl_->Save(key, [value](sqlite3_stmt* statement) { return sqlite3_bind_int(statement, 2, value); });
}

bool KeyValueStore::SetFloat(std::string_view key, float value) {
  AssertOwnerThread();
  if (std::isnan(value)) {
    // SQLite would store NaN as NULL; refusing keeps the previous value instead of losing it.
    Log::Error("key-value store " + impl_->Name() + ": cannot save \"" + std::string(key) + "\" (value is NaN)");
    return false;
  }
  return impl_->Save(key, [value](sqlite3_stmt* statement) {
    return sqlite3_bind_double(statement, 2, static_cast<double>(value));
  });
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  AssertOwnerThread();
  return impl_->Save(key, [value](sqlite3_stmt* statement) { return BindText(statement, 2, value); });
}

bool KeyValueStore::HasKey(std::string_view key) const {
  AssertOwnerThread();
  return impl_->Lookup(key, kAnyType, false, [](sqlite3_stmt*) { return true; });
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  AssertOwnerThread();
  return impl_->Write(impl_->remove.get(), "delete \"" + std::string(key) + "\"",
                      [key](sqlite3_stmt* statement) { return BindText(statement, 1, key); });
}

bool KeyValueStore::DeleteAll() {
  AssertOwnerThread();
  return impl_->Write(impl_->removeAll.get(), "delete all keys", [](sqlite3_stmt*) { return SQLITE_OK; });
}

bool KeyValueStore::IsOpen() const { return impl_->db != nullptr; }

KeyValueStore::State KeyValueStore::state() const { return impl_->state; }

const fs::path& KeyValueStore::Path() const { return impl_->path; }

}  // namespace engine
