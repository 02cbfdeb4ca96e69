// Fuzz target: the stored player record. The input is the stored text: read by
// PlayerInfo::FromJson (a record it accepts must write and read back to the same text), then
// left in the store under the player key for PlayerMan::InitData, followed by one of each
// change a session makes (diamonds, items, level, trial skin, keys, counters, login days), each
// written back.
// An unreadable record must be kept under the backup key, never lost.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/PlayerInfo.h"
#include "data/PlayerMan.h"
#include "engine/storage/Prefs.h"
#include "fuzz/FuzzEnv.h"
#include "fuzz/FuzzGame.h"

using pomelix_fuzz::FuzzEnv;
using pomelix_fuzz::FuzzGame;
using Pomelix::PlayerInfo;
using Pomelix::PlayerMan;

namespace {

[[noreturn]] void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz_player_record: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzEnv::Init("player_record");
  const std::string text(FuzzEnv::Text(data, size));
  PlayerInfo read;
  std::string error;
  const bool accepted = PlayerInfo::FromJson(text, read, error);
  if (accepted) {
    const std::string written = read.ToJson();
    PlayerInfo again;
    if (!PlayerInfo::FromJson(written, again, error)) Broken("a written record does not read back: " + error);
    if (again.ToJson() != written) Broken("a record changed on its way through the store: " + written);
  } else {
    FuzzEnv::Note(error);
  }
  // Store values are text without NUL characters (KeyValueStore's contract).
  if (text.find('\0') != std::string::npos) return 0;

  FuzzGame::Begin();
  engine::Prefs::SetString(PlayerMan::PLAYER_KEY, text);
  PlayerMan& man = *PlayerMan::Instance();
  man.InitData();
  if (!text.empty() && !accepted && engine::Prefs::GetString(PlayerMan::BACKUP_KEY) != text) {
    Broken("an unreadable record was not kept under " + PlayerMan::BACKUP_KEY);
  }
  // One of each change a session makes to the record, with the values the game passes.
  man.AddDiamonds(10, "fuzz", "", 0, false);
  man.AddDiamonds(-5, "fuzz", "", 0, false);
  man.AddItem(Pomelix::ItemType::DIAMOND, 1);
  (void)man.UseItem(Pomelix::ItemType::DIAMOND);
  man.SetLevel(man.GetLevel() < 1000 ? man.GetLevel() + 1 : 1000);
  man.SetSkinTime(2);
  (void)man.IsExperienceSkin(2);
  (void)man.HasSkin(1);
  man.AddCurrentKeyCount();
  man.ReduceCurrentKeyCount();
  man.AddRandomSkinCount();
  man.AddInterstitialAdCount();
  man.AddRewardedAdCount();
  (void)man.GetRegisterDay();
  (void)man.CheckConsecutiveLoginDay(true);
  man.SetLastClaimDailyBonusDay(man.CurrentDay());
  PlayerInfo stored;
  if (!PlayerInfo::FromJson(engine::Prefs::GetString(PlayerMan::PLAYER_KEY), stored, error)) {
    Broken("the record the manager wrote does not read back: " + error);
  }
  FuzzGame::End();
  return 0;
}
