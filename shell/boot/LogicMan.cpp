#include "shell/boot/LogicMan.h"

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"

bool LogicMan::StartGame() {
  if (!started) {
    started = true;
    entered_ = OnGameEnter();
  }
  return entered_;
}

bool LogicMan::OnGameEnter() {
  // Reload names the table that failed in the log.
  if (!Pomelix::ConfigMan::Instance()->Reload()) return false;
  Pomelix::PlayerMan::Instance()->InitData();
  return true;
}
