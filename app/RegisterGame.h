#pragma once
// [SECTION] RegisterGame: the one place where the game is put together.

namespace pomelix_app {

/// The game's layers, lowest first, as the top CMakeLists.txt orders their folders.
enum class GameLayer { Shell, Presentation, Services, Data, Flow, Gameplay, Screens, Boot, App };

/// Registers the engine's components, then those of every game layer from the lowest up to and
/// including upTo (shell, presentation, services, flow, gameplay, screens, boot, app); each layer
/// installs the hooks it answers for the layers below it. The runner registers all of them; a
/// test registers the layers it exercises. Registering again replaces the earlier entries.
void RegisterGame(GameLayer upTo = GameLayer::App);

}  // namespace pomelix_app
