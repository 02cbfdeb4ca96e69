#pragma once
// [SECTION] NativeCallBack: receiver of the Java side's messages, on the object "NativeCallBack".

#include <string>

#include "engine/core/Component.h"

/// Forwards each message from the Java side to the manager that handles it. Lives on the
/// persistent object "NativeCallBack" that the bootstrap creates; the Java side addresses
/// its messages by that name.
class NativeCallBack : public engine::Component {
 public:
  /// Set by the first NativeCallBack ever created; later ones leave their object alone.
  static inline bool _inited = false;

  /// The first one makes its object survive scene loads.
  void OnCreate() override;

  /// Runs the handler called method with arg; false (logged) when there is none.
  bool Receive(const std::string& method, const std::string& arg);

  /// An interstitial closed; info is an InterstitialReturnInfo JSON object.
  void onInterstitialAdFinished(const std::string& info);
  /// A rewarded video ended; info is a VideoReturnInfo JSON object.
  void onVideoAdFinished(const std::string& info);
  /// A rewarded video started (info unused).
  void onShowVideoAdBegin(const std::string& info);
  /// The rewarded video's screen closed (info unused).
  void onShowVideoAdEnd(const std::string& info);
  /// An interstitial is on screen (info unused).
  void onShowInterstitialAdStart(const std::string& info);
  /// Remote configuration values arrived (info unused).
  void onRemoteConfigReceived(const std::string& info);

  /// Forgets the first-instance flag (tests start a new engine per case).
  static void ResetForTests() { _inited = false; }
};
