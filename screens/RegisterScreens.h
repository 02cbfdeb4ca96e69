#pragma once
// [SECTION] RegisterScreens: the dialog components by the names the templates use, and the
// requests of the flow and the level view routed to the real dialogs.

/// Registers every component of screens/ and installs every ScreenRequests hook (the dialogs the
/// flow and the level view open, "is a dialog open", "is a chest room on top"). Call once at
/// start-up, after RegisterGameplayComponents.
void RegisterScreensComponents();
