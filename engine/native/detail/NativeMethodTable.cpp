#include "engine/native/detail/NativeMethodTable.h"

#include <array>

namespace engine::detail {
namespace {

using R = NativeResultKind;

constexpr std::array kMethods = {
    NativeMethodSpec{"showBannerAd", "S", R::Void},
    NativeMethodSpec{"isShowBannerAd", "S", R::Int},
    NativeMethodSpec{"removeBannerAd", "S", R::Void},
    NativeMethodSpec{"isInterstitialAdReady", "S", R::Int},
    NativeMethodSpec{"showInterstitalAd", "S", R::Void},
    NativeMethodSpec{"isShowNativeAd", "S", R::Int},
    NativeMethodSpec{"isRewardVideoReady", "", R::Int},
    NativeMethodSpec{"showRewardVideoAd", "S", R::Void},
    NativeMethodSpec{"trackEvent", "SS", R::Void},
    NativeMethodSpec{"trackLogin", "", R::Void},
    NativeMethodSpec{"scheduleNotification", "ISSI", R::Void},
    NativeMethodSpec{"unscheduleNotification", "", R::Void},
    NativeMethodSpec{"launchAppReview", "", R::Void},
    NativeMethodSpec{"isRemoteConfigReady", "", R::Int},
    NativeMethodSpec{"getRemoteConfig", "S", R::String},
    NativeMethodSpec{"sendEmail", "SSS", R::Void},
    NativeMethodSpec{"systemShare", "SS", R::Void},
    NativeMethodSpec{"openApplicationMarket", "S", R::Void},
    NativeMethodSpec{"isNotchScreen", "", R::Int},
    NativeMethodSpec{"isPad", "", R::Int},
    NativeMethodSpec{"getVersion", "", R::String},
    NativeMethodSpec{"vibrateShort", "", R::Void},
    NativeMethodSpec{"vibrateLong", "", R::Void},
    NativeMethodSpec{"vibrate", "S", R::Void},
};

}  // namespace

const NativeMethodSpec* FindNativeMethod(std::string_view name) {
  for (const NativeMethodSpec& spec : kMethods) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::string ParamLetters(const NativeArgs& args) {
  std::string letters;
  letters.reserve(args.size());
  for (const NativeArg& arg : args) letters += std::holds_alternative<std::string>(arg) ? 'S' : 'I';
  return letters;
}

std::string DescribeParams(std::string_view letters) {
  std::string text;
  for (char letter : letters) {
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
