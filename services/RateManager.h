#pragma once
// [SECTION] RateManager: the in-app review prompt.

#include "shell/SceneSingleton.h"

/// Asks the Java side for the store's review prompt.
class RateManager : public SceneSingleton<RateManager> {
 public:
  /// Java "launchAppReview"(); always true (the prompt's outcome is not reported).
  bool LaunchAppReview();
};
