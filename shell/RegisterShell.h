#pragma once
// [SECTION] The scene components of the app shell's ground, registered for templates and scenes.

/// Registers ClearPlayerPreb and DelayedCall. Call once at start-up, first of the game's layers.
void RegisterShellComponents();
