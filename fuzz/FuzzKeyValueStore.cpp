// Fuzz target: the key-value store opening a file it did not write. The input is the store
// file; the store must use it, move it aside, or leave a newer version's store byte for byte as
// it was, then read and write as usual (or refuse every write).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/storage/KeyValueStore.h"
#include "fuzz/FuzzEnv.h"

using pomelix_fuzz::FuzzEnv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("key_value_store");
  // A fresh folder per input: moved-aside copies and -wal/-shm files must not pile up.
  const auto dir = FuzzEnv::FreshSubdir("store");
  FuzzEnv::WriteFile("store/prefs.db", FuzzEnv::Text(data, size));
  auto store = engine::KeyValueStore::Open(dir / "prefs.db");
  // Keys the game uses, of each type, read before and after writes.
  (void)store->GetString("PlayerInfo");
  (void)store->GetInt("MusicOn", 1);
  (void)store->GetFloat("Volume", 1);
  (void)store->HasKey("PlayerInfo");
  store->SetString("PlayerInfo", "{\"level\": 3}");
  store->SetInt("MusicOn", 0);
  store->SetFloat("Volume", 0.5f);
  (void)store->GetString("PlayerInfo");
  store->DeleteKey("Volume");
  const bool newer = store->state() == engine::KeyValueStore::State::Newer;
  store.reset();
  if (newer) {
    std::ifstream in(dir / "prefs.db", std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (after != FuzzEnv::Text(data, size)) {
      std::fprintf(stderr, "fuzz_key_value_store: a newer version's store was changed\n");
      std::abort();
    }
  }
  // Reopened: what the previous session committed must read back.
  store = engine::KeyValueStore::Open(dir / "prefs.db");
  (void)store->GetInt("MusicOn", 1);
  return 0;
}
