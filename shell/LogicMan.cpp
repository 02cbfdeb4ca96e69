/*
 * Reads the configuration tables and then the player's data on the first StartGame call; later
 * calls return that first result, so a failed entry is not retried.
 */
#include "shell/LogicMan.h"

#include <string>

#include "data/ConfigMan.h"
#include "data/PlayerMan.h"
#include "engine/core/Log.h"

bool LogicMan::StartGame() {
  if (!started) {
    started = true;
    entered_ = OnGameEnter();
  }
  return entered_;
}

bool LogicMan::OnGameEnter() {
  std::string error;
  if (!Pomelix::ConfigMan::Instance()->Reload(&error)) {
    engine::Log::Error("game entry stopped: " + error);
    return false;
  }
  Pomelix::PlayerMan::Instance()->InitData();
  return true;
}
