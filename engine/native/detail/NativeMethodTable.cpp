/*
 * Keeps a compile-time table of callable method names with their parameter letters and result
 * kinds, and turns calls and rows into text. ParamLetters writes live arguments in the same
 * notation as the table's params, so the two can be compared as plain strings, and the Describe
 * functions spell letters and kinds out as type names.
 */
#include "engine/native/detail/NativeMethodTable.h"

#include <array>

namespace engine::detail {
namespace {

using R = NativeResultKind;

// Rows have static storage, so a pointer to one stays valid for the whole run. The key is the
// exact text: showInterstitalAd is found only in this spelling.
constexpr std::array kMethods = {
    NativeMethodEntry{"showBannerAd", "S", R::Void},
    NativeMethodEntry{"isShowBannerAd", "S", R::Int},
    NativeMethodEntry{"removeBannerAd", "S", R::Void},
    NativeMethodEntry{"isInterstitialAdReady", "S", R::Int},
    NativeMethodEntry{"showInterstitalAd", "S", R::Void},
    NativeMethodEntry{"isShowNativeAd", "S", R::Int},
    NativeMethodEntry{"isRewardVideoReady", "", R::Int},
    NativeMethodEntry{"showRewardVideoAd", "S", R::Void},
    NativeMethodEntry{"trackEvent", "SS", R::Void},
    NativeMethodEntry{"trackLogin", "", R::Void},
    NativeMethodEntry{"scheduleNotification", "ISSI", R::Void},
    NativeMethodEntry{"unscheduleNotification", "", R::Void},
    NativeMethodEntry{"launchAppReview", "", R::Void},
    NativeMethodEntry{"isRemoteConfigReady", "", R::Int},
    NativeMethodEntry{"getRemoteConfig", "S", R::String},
    NativeMethodEntry{"sendEmail", "SSS", R::Void},
    NativeMethodEntry{"systemShare", "SS", R::Void},
    NativeMethodEntry{"openApplicationMarket", "S", R::Void},
    NativeMethodEntry{"isNotchScreen", "", R::Int},
    NativeMethodEntry{"isPad", "", R::Int},
    NativeMethodEntry{"getVersion", "", R::String},
    NativeMethodEntry{"vibrateShort", "", R::Void},
    NativeMethodEntry{"vibrateLong", "", R::Void},
    NativeMethodEntry{"vibrate", "S", R::Void},
};

}  // namespace

const NativeMethodEntry* FindNativeMethod(std::string_view name) {
  // Iterates by reference because the address of the row is returned; a by-value copy would leave
  // the caller a dangling pointer.
  for (const NativeMethodEntry& entry : kMethods) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::string ParamLetters(const NativeArgs& args) {
  std::string letters;
  letters.reserve(args.size());
  // Tests only for a string, so any other alternative becomes 'I'; the arguments 3 and "a" give
  // "IS".
  for (const NativeArg& arg : args) letters += std::holds_alternative<std::string>(arg) ? 'S' : 'I';
  return letters;
}

std::string DescribeParams(std::string_view letters) {
  std::string text;
  for (char letter : letters) {
    // The separator precedes every item but the first: "SI" gives "String, int", and no letters
    // give an empty text.
    if (!text.empty()) text += ", ";
    text += letter == 'S' ? "String" : "int";
  }
  return text;
}

std::string_view DescribeResult(NativeResultKind kind) {
  switch (kind) {
    case NativeResultKind::Void: return "void";
    case NativeResultKind::Int: return "int";
    case NativeResultKind::String: return "String";
  }
  return "?";
}

}  // namespace engine::detail
