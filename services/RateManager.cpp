/*
 * Forwards the review request; true means only that the call was made.
 */
#include "services/RateManager.h"

#include "services/AndroidUtils.h"

bool RateManager::LaunchAppReview() {
  AndroidUtils::Instance()->CallStatic("launchAppReview");
  return true;
}
