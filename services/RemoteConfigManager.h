#pragma once
// [SECTION] RemoteConfigManager: remote configuration values from the Java side.

#include <functional>
#include <string>

#include "shell/SceneSingleton.h"

/// Relays remote configuration; this title sets no callback and reads no value.
class RemoteConfigManager : public SceneSingleton<RemoteConfigManager> {
 public:
  /// Stores the action run when remote values arrive.
  void SetRemoteConfigReceivedCallback(std::function<void()> cb);
  /// "onRemoteConfigReceived": runs the stored action, if any.
  void OnRemoteConfigReceived();
  /// Java "isRemoteConfigReady"() > 0.
  bool IsRemoteConfigReady();
  /// Java "getRemoteConfig"(key).
  std::string GetRemoteConfig(const std::string& key);

  std::function<void()> remoteReceivedCB;
};
