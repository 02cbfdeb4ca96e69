#pragma once
// [SECTION] RegisterUiComponents: the UI's component types for templates.

namespace engine {

/// Registers RectTransform, Canvas, CanvasGroup, Image, Text, Button, Toggle, Animator and
/// PagedScrollView under those names. Call once at start-up (again is harmless).
void RegisterUiComponents();

}  // namespace engine
