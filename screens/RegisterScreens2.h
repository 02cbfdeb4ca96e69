#pragma once
// [SECTION] RegisterScreens2: the wheel, daily bonus, level, settings, lack-of-diamonds and debug
// dialogs by their template names, and the level view's settings and debug requests.

/// Registers the components of these dialogs, routes the level view's settings and debug
/// requests to them and lets the automatic popups watch every level from its first frame. Call
/// once at start-up, after RegisterScreensComponents.
void RegisterScreens2Components();
