#pragma once
// [SECTION] AppPlayerMan: owns the multi-title record and writes it at every selection.

#include <string>

#include "shell/AppConstant.h"
#include "shell/AppPlayerInfo.h"
#include "shell/SceneSingleton.h"

class AppPlayerMan : public SceneSingleton<AppPlayerMan> {
 public:
  static inline const std::string PLAYER_KEY = AppConstant::AppPlayerKey;
  /// Key under which an unreadable stored record is kept before a new one is started.
  static inline const std::string BACKUP_KEY = AppConstant::AppPlayerKey + "_unreadable";

  /// Once per process: reads the stored record; empty or missing gives a new one. A stored value
  /// that is not a record is kept under BACKUP_KEY (logged) and a new record is started.
  void InitData();
  /// Records an entry of name (None: nothing) and writes the record.
  void SetPlayed(AppName name);
  /// Writes the record under PLAYER_KEY.
  void FlushToStorage();
  /// The stored record has been read in this process.
  bool inited() const { return inited_; }

  AppPlayerInfo player;

 private:
  bool inited_ = false;
};
