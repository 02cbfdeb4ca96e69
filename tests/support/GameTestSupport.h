#pragma once
// Test support for the game's libraries: the test double as the Java side, and a fixture with a
// fresh engine, an in-memory key-value store, a frozen clock, a log capture and the start values
// of the process-wide state.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/i18n/Localization.h"
#include "engine/native/NativeBridgeDouble.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenSystem.h"
#include "services/AndroidUtils.h"
#include "services/IAdListener.h"
#include "services/NativeCallBack.h"
#include "services/NativeMessagePump.h"
#include "shell/AppConstant.h"
#include "shell/boot/GamePrepare.h"

namespace servicestest {

/// Installs a new test double as the process-wide Java side and returns it (owned by
/// AndroidUtils until the next install).
inline engine::NativeBridgeDouble* InstallTestBridge() {
  auto bridge = std::make_unique<engine::NativeBridgeDouble>();
  engine::NativeBridgeDouble* raw = bridge.get();
  AndroidUtils::InstallBridge(std::move(bridge));
  return raw;
}

/// Records the ad events it receives.
class ListenerProbe : public engine::Component, public IAdListener {
 public:
  std::vector<std::string> events;
  void OnRewardedVideoFinished(bool r) override { events.push_back(std::string("finished:") + (r ? "true" : "false")); }
  void OnInterstitialAdEnd(const std::string& c) override { events.push_back("interstitialEnd:" + c); }
  void OnShowVideoAdBegin() override { events.push_back("begin"); }
  void OnShowVideoAdEnd() override { events.push_back("end"); }
};

/// A loopback port that refuses connections: bound, never listening, so no other process takes it.
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback port for the closed-port case";
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

/// The args of a recorded call as JSON text, e.g. ["default"].
inline std::string Args(const engine::NativeCall& call) { return engine::FormatNativeArgs(call.args); }

/// Fresh engine with the tween system and the native message pump; 2026-12-23 10:00 local time.
class GameFixture : public ::testing::Test {
 public:
  static constexpr int64_t kStartMs = 1798020000000;  // 2026-12-23 10:00:00 local wall clock

  void SetUp() override {
    engine::Prefs::Close();
    engine::Clock::Freeze(kStartMs);
    engine::Random::Seed(7);
    engine::Localization::Clear();
    engine::Device::ClearOverrides();
    engine::Engine::Create();
    engine::Engine::Get().AddSystem<engine::TweenSystem>();
    engine::Engine::Get().AddSystem<NativeMessagePump>();
    AppConstant::ResetForTests();
    static const std::string kBuiltInUnionUrl = AppConstant::UnionAdsUrl;  // as the process started
    AppConstant::UnionAdsUrl = kBuiltInUnionUrl;
    GamePrepare::ResetForTests();
    NativeCallBack::ResetForTests();
    engine::QualitySettings::Reset();
    bridge = InstallTestBridge();
    logLines.clear();
    sink = engine::Log::AddSink([this](engine::LogLevel l, std::string_view t) {
      const char* p = l == engine::LogLevel::Error ? "E " : l == engine::LogLevel::Warning ? "W " : "I ";
      logLines.push_back(p + std::string(t));
    });
  }

  void TearDown() override {
    engine::Log::RemoveSink(sink);
    engine::Engine::Shutdown();
    AndroidUtils::InstallBridge(nullptr);
    engine::Clock::UseSystem();
    engine::Device::ClearOverrides();
    engine::Random::ClearQueue();
  }

  /// Runs frames of 1/60 s. The wall clock stays frozen; tests move it themselves.
  void Frames(int n) { engine::Engine::Get().RunFrames(n); }
  /// Runs frames for about this many seconds of game time.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }

  bool Logged(std::string_view line) const {
    return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
  }
  /// Log lines that start with prefix, in order.
  std::vector<std::string> LinesStarting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : logLines) {
      if (l.starts_with(prefix)) out.push_back(l);
    }
    return out;
  }
  /// Names of the "trackEvent" calls the Java side received, with their params: name + " " + json.
  std::vector<std::string> Tracked() const {
    std::vector<std::string> out;
    for (const auto& c : bridge->CallsTo("trackEvent")) {
      out.push_back(std::get<std::string>(c.args.at(0)) + " " + std::get<std::string>(c.args.at(1)));
    }
    return out;
  }

  engine::NativeBridgeDouble* bridge = nullptr;
  std::vector<std::string> logLines;
  int sink = 0;
};

}  // namespace servicestest
