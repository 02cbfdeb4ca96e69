#pragma once
// [SECTION] AdsPlace: where in the game an interstitial is asked for.

#include <string>

/// Advertising places; the number is the key of the place table, the name goes to analytics.
/// AdsPlace{0} stands for "no place yet".
enum class AdsPlace : int {
  Pass = 1,
  Home = 2,
  BackGround = 3,
  Refresh = 4,
};

/// Number of members (places 1 to kAdsPlaceCount get a table entry).
inline constexpr int kAdsPlaceCount = 4;

/// Member name ("Pass"); the number for a value that names no member.
std::string AdsPlaceMemberName(AdsPlace place);
