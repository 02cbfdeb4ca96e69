/*
 * Ties each shell component class to the name it is registered under.
 */
#include "shell/RegisterShell.h"

#include "engine/templates/Register.h"
#include "shell/ClearPlayerPreb.h"
#include "shell/DelayedCall.h"

void RegisterShellComponents() {
  engine::RegisterComponent<ClearPlayerPreb>("ClearPlayerPreb");
  engine::RegisterComponent<DelayedCall>("DelayedCall");
}
