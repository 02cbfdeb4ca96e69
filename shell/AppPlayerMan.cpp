#include "shell/AppPlayerMan.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

void AppPlayerMan::InitData() {
  if (inited_) return;
  inited_ = true;
  const std::string text = engine::Prefs::GetString(PLAYER_KEY);
  player = AppPlayerInfo{};
  if (text.empty()) return;
  std::string error;
  if (AppPlayerInfo::FromJson(text, player, error)) return;
  engine::Prefs::SetString(BACKUP_KEY, text);
  engine::Log::Error("multi-title record under " + PLAYER_KEY + " is unreadable (" + error + "); kept under " +
                     BACKUP_KEY + ", starting a new record");
  player = AppPlayerInfo{};
}

void AppPlayerMan::SetPlayed(AppName name) {
  if (name == AppName::None) return;
  // Writing before the stored record was read would overwrite it with a new one.
  InitData();
  player.latestPlayApp = name;
  // A stored count may be any int; it stops at the top instead of overflowing.
  int& count = player.playCount[name];
  if (count < std::numeric_limits<int>::max()) ++count;
  FlushToStorage();
}

void AppPlayerMan::FlushToStorage() { engine::Prefs::SetString(PLAYER_KEY, player.ToJson()); }
