#pragma once
// [SECTION] ContentFixture: a fresh engine over the project's assets folder with every component
// type of the game registered, and a capture of the error lines logged meanwhile.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace contenttest {

/// Registers the engine's components and every game layer's, as the game does (once).
void RegisterBuiltComponents();

/// Per test: Engine::Create over the assets folder in SetUp, Shutdown and an emptied resource cache in TearDown.
class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// The error lines logged since SetUp, one a line (empty when none).
  std::string LoggedErrors() const;

  std::filesystem::path assets;  // the assets folder in use
  std::vector<std::string> errors;

 private:
  int sink_ = -1;
};

}  // namespace contenttest
