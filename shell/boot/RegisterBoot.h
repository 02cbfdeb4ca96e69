#pragma once
// [SECTION] The components of the boot scenes and the title menu, registered for their scenes.

/// Registers GamePrepare, LoadingScene, LoadingResourcesScene, BackComponent, TitleButton and
/// PomelixMenuComponent. Call once at start-up, after RegisterScreensComponents.
void RegisterBootComponents();
