#pragma once
// [SECTION] The scene components of the app shell, registered for templates and scenes.

/// Registers GamePrepare, LoadingScene, LoadingResourcesScene, BackComponent, ClearPlayerPreb,
/// DelayedCall and TitleButton.
void RegisterShellComponents();
