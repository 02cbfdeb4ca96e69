#pragma once
// [SECTION] AdPlaceInfo: the interstitial interval of one advertising place.

#include <cstdint>

/// Minimum time between two interstitials at a place, and when the last one there ran.
struct AdPlaceInfo {
  int32_t interval = 0;      // ms
  int64_t lastShowTime = 0;  // ms, local wall clock: last interstitial shown or finished here
};
