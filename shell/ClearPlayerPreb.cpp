/*
 * Empties the preference store on start and logs a warning only if the deletion reports success.
 */
#include "shell/ClearPlayerPreb.h"

#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"

void ClearPlayerPreb::OnStart() {
  if (engine::Prefs::DeleteAll()) engine::Log::Warn("ClearPlayerPreb: every saved entry deleted");
}
