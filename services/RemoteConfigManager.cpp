/*
 * Asks Java for values on each call, with no cache, and relays their arrival to a single callback.
 */
#include "services/RemoteConfigManager.h"

#include "services/AndroidUtils.h"

// A later call replaces the earlier callback, and an empty function clears it.
void RemoteConfigManager::SetRemoteConfigReceivedCallback(std::function<void()> cb) { remoteReceivedCB = std::move(cb); }

void RemoteConfigManager::OnRemoteConfigReceived() {
  if (remoteReceivedCB) remoteReceivedCB();
}

bool RemoteConfigManager::IsRemoteConfigReady() {
  return AndroidUtils::Instance()->CallStaticReturnInt("isRemoteConfigReady") > 0;
}

std::string RemoteConfigManager::GetRemoteConfig(const std::string& key) {
  return AndroidUtils::Instance()->CallStaticReturnStr("getRemoteConfig", {key});
}
