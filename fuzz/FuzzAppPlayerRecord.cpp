// Fuzz target: the stored multi-title record. The input is the stored text: read by
// AppPlayerInfo::FromJson (a record it accepts must write and read back to the same text), then
// left in the store for AppPlayerMan::InitData and a title entry. An unreadable record must be
// kept under the backup key, never lost.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/storage/Prefs.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGame.h"
#include "shell/AppPlayerInfo.h"
#include "shell/AppPlayerMan.h"

using pomelix_fuzz::FuzzEnv;
using pomelix_fuzz::FuzzGame;

namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_app_player_record: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("app_player_record");
  const std::string text(FuzzEnv::Text(data, size));
  AppPlayerInfo read;
  std::string error;
  const bool accepted = AppPlayerInfo::FromJson(text, read, error);
  if (accepted) {
    const std::string written = read.ToJson();
    AppPlayerInfo again;
    if (!AppPlayerInfo::FromJson(written, again, error)) Broken("a written record does not read back: " + error);
    if (again.ToJson() != written) Broken("a record changed on its way through the store: " + written);
  } else {
    FuzzEnv::Note(error);
  }
  if (text.find('\0') != std::string::npos) return 0;  // store values hold no NUL

  FuzzGame::Begin();
  engine::Prefs::SetString(AppPlayerMan::PLAYER_KEY, text);
  AppPlayerMan& man = *AppPlayerMan::Instance();
  man.InitData();
  if (!text.empty() && !accepted && engine::Prefs::GetString(AppPlayerMan::BACKUP_KEY) != text) {
    Broken("an unreadable record was not kept under " + AppPlayerMan::BACKUP_KEY);
  }
  man.SetPlayed(AppName::Pomelix);
  AppPlayerInfo stored;
  if (!AppPlayerInfo::FromJson(engine::Prefs::GetString(AppPlayerMan::PLAYER_KEY), stored, error)) {
    Broken("the record the manager wrote does not read back: " + error);
  }
  FuzzGame::End();
  return 0;
}
