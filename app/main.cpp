/*
 * Logs one line and exits with 0, without starting the engine.
 */
#include "engine/core/Log.h"

int main() {
  engine::Log::Info("pomelix: skeleton");
  return 0;
}
