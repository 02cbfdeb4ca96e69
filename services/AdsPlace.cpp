/*
 * Gives a place as text for log lines; a value outside the enum, such as AdsPlace{0}, becomes "0".
 */
#include "services/AdsPlace.h"

std::string AdsPlaceMemberName(AdsPlace place) {
  switch (place) {
    case AdsPlace::Pass: return "Pass";
    case AdsPlace::Home: return "Home";
    case AdsPlace::BackGround: return "BackGround";
    case AdsPlace::Refresh: return "Refresh";
  }
  return std::to_string(static_cast<int>(place));
}
