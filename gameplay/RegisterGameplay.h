#pragma once
// [SECTION] RegisterGameplay: the gameplay components, by the names the templates use.

/// Registers every gameplay component with the template registry (once, before templates load).
void RegisterGameplayComponents();
