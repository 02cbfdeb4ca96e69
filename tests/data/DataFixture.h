/*
 * Builds the surroundings of a data test in SetUp and takes them down in TearDown; a derived
 * fixture calls DataFixture::SetUp before it touches the engine. Write puts files below the folder
 * that Resources uses as its root. Lines logged once the sink is attached collect in logLines
 * behind a level letter, and Logged looks for an exact match.
 */
#pragma once
// A fresh engine, an in-memory key-value store, a frozen clock and a temporary assets folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "presentation/Utils.h"
#include "services/RegisterServices.h"
#include "shell/AppConstant.h"
#include "tests/support/GameTestSupport.h"

namespace datatest {

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::Close();  // back to a fresh in-memory store
    engine::Clock::Freeze(Utils::GetTotalMillionSeconds({2026, 12, 23, 10, 0, 0, 0}));
    // The process id keeps test processes that run side by side out of each other's folder.
    assets = std::filesystem::temp_directory_path() / ("pomelix_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets);
    engine::Resources::SetRoot(assets);
    engine::Engine::Create();
    AppConstant::ResetForTests();
    AppConstant::GamePrefix = "Pomelix/";
    AppConstant::ScenePrefix = "Pomelix_";
    bridge = servicestest::InstallTestBridge();
    // A static local runs its initializer once per process, while SetUp runs for each test.
    static const bool registered = [] {
      RegisterServicesComponents();  // the services carry presentation's calls to the Java side
      return true;
    }();
    (void)registered;
    sink = engine::Log::AddSink([this](engine::LogLevel l, std::string_view t) {
      logLines.push_back(std::string(l == engine::LogLevel::Error ? "E " : l == engine::LogLevel::Warning ? "W " : "I ") +
                         std::string(t));
    });
  }
  void TearDown() override {
    // The sink captured this, so it must go before the fixture is destroyed.
    engine::Log::RemoveSink(sink);
    engine::Engine::Shutdown();
    engine::Resources::Clear();
    engine::Clock::UseSystem();
    std::filesystem::remove_all(assets);
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((assets / rel).parent_path());
    std::ofstream(assets / rel) << text;
  }
  bool Logged(const std::string& line) const {
    for (const auto& l : logLines) {
      if (l == line) return true;
    }
    return false;
  }
  std::filesystem::path assets;
  std::vector<std::string> logLines;
  engine::NativeBridgeDouble* bridge = nullptr;
  int sink = 0;
};

}  // namespace datatest
