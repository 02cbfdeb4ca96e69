#pragma once
// [SECTION] ViewState: the state line's view of what a player sees — where the picture sits in the
// window, the stand-in's ad on screen, the buttons a finger can press — for checks that drive a
// real window from outside.

#include <string>

namespace pomelix_app {

/// Registers the state parts "screen", "ad" and "buttons"; Unregister removes them.
///   "screen": {"surface": [w, h], "picture": [x, y, w, h], "window": [w, h], "fullscreen": bool}:
///     the drawable (or headless screen) and the picture in it in pixels (origin bottom-left, y up),
///     and the window in its own units (origin top-left), [0, 0] without one.
///   "ad": {"screen": "None" | "Interstitial" | "RewardedVideo" | "VideoEndCard", "placement",
///     "close": [x, y, w, h] or null, "skip": [x, y, w, h] or null, "banner": placement or null,
///     "videoReady", "interstitialReady"}: the stand-in's full-screen ad, its enabled buttons in
///     picture pixels, and which ads are loaded.
///   "buttons": [{"path": "Canvas/...", "rect": [x, y, w, h]}]: every button or toggle a tap at
///     its centre would press now, in picture pixels, in draw order.
class ViewState {
 public:
  static void Register();
  static void Unregister();
  /// The parts of the state that change only when what a player can do changes (no counters,
  /// no positions): scene, game step, dialogs, ad, picture, window, pressable buttons.
  static std::string Summary();
};

}  // namespace pomelix_app
