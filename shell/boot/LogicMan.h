#pragma once
// [SECTION] LogicMan: the one-shot game entry (configuration tables, then the player record).

#include "shell/SceneSingleton.h"

class LogicMan : public SceneSingleton<LogicMan> {
 public:
  /// Runs OnGameEnter the first time it is called in the process. Returns whether the game entry
  /// succeeded (also on later calls, which do nothing else).
  bool StartGame();
  /// Reloads the configuration tables, then reads the player record. A table that cannot be read
  /// stops the entry (the table loader logs which); the player record is then not read.
  bool OnGameEnter();

  bool started = false;  // the game entry has run

 private:
  bool entered_ = false;  // the game entry succeeded
};
