#pragma once
// [SECTION] RegisterScreens: the dialog components by the names the templates use, and the
// level view's requests routed to the real dialogs.

/// Registers every component of screens/ and points the level view's screen requests (result
/// screen, skin store, notice, "is a dialog open") at the dialogs. Call once at start-up.
void RegisterScreensComponents();
