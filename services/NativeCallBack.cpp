/*
 * Turns a message's method name and text into a call on one of the handlers, which pass it on to
 * AdsManager or RemoteConfigManager. Receive is the entry point and finds the handler in a fixed
 * table; payloads go on unparsed, so reading the JSON is left to the manager.
 */
#include "services/NativeCallBack.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "services/AdsManager.h"
#include "services/RemoteConfigManager.h"

void NativeCallBack::OnCreate() {
  // The flag is static and outlives the object, so a second instance returns here and its object
  // is not marked persistent.
  if (_inited) return;
  _inited = true;
  sceneObject().MarkPersistent();
}

bool NativeCallBack::Receive(const std::string& method, const std::string& arg) {
  using Handler = void (NativeCallBack::*)(const std::string&);
  // A new message needs a row here as well as its method; without the row Receive logs it and
  // returns false. Names are compared exactly, including case.
  static constexpr std::array<std::pair<std::string_view, Handler>, 6> kHandlers = {{
      {"onInterstitialAdFinished", &NativeCallBack::onInterstitialAdFinished},
      {"onVideoAdFinished", &NativeCallBack::onVideoAdFinished},
      {"onShowVideoAdBegin", &NativeCallBack::onShowVideoAdBegin},
      {"onShowVideoAdEnd", &NativeCallBack::onShowVideoAdEnd},
      {"onShowInterstitialAdStart", &NativeCallBack::onShowInterstitialAdStart},
      {"onRemoteConfigReceived", &NativeCallBack::onRemoteConfigReceived},
  }};
  for (const auto& [name, handler] : kHandlers) {
    if (name == method) {
      (this->*handler)(arg);
      // True means a handler ran; it says nothing about whether the payload could be read.
      return true;
    }
  }
  engine::Log::Warn("NativeCallBack: no handler for message " + engine::Log::Excerpt(method) + "; ignored");
  return false;
}

void NativeCallBack::onInterstitialAdFinished(const std::string& info) { AdsManager::Instance()->OnAdFinished(info); }

void NativeCallBack::onVideoAdFinished(const std::string& info) {
  engine::Log::Info("NativeCallBack onVideoAdFinished");
  AdsManager::Instance()->OnVideoAdFinished(info);
}

void NativeCallBack::onShowVideoAdBegin(const std::string&) {
  engine::Log::Info("NativeCallBack onShowVideoAdBegin");
  AdsManager::Instance()->OnShowVideoAdBegin();
}

void NativeCallBack::onShowVideoAdEnd(const std::string&) { AdsManager::Instance()->OnShowVideoAdEnd(); }

void NativeCallBack::onShowInterstitialAdStart(const std::string&) { AdsManager::Instance()->OnAdStart(); }

void NativeCallBack::onRemoteConfigReceived(const std::string&) {
  RemoteConfigManager::Instance()->OnRemoteConfigReceived();
}
