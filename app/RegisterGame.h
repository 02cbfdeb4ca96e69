#pragma once
// [SECTION] RegisterGame: the one place where the game is put together.

namespace pomelix_app {

/// Registers the components of the engine and of every game layer, lowest layer first (shell,
/// presentation, services, flow, gameplay, screens, boot, app); each layer installs the hooks it
/// answers for the layers below it. Call once per process, before the first template loads.
void RegisterGame();

}  // namespace pomelix_app
