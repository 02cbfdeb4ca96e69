#pragma once
// [SECTION] AndroidUtils: static calls on the SDK's Java class, through the app's NativeBridge.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/native/NativeArg.h"
#include "engine/native/NativeBridge.h"
#include "shell/SceneSingleton.h"

/// The game's one way to the Java side. The app installs the process-wide bridge (JNI on a
/// device, the stand-in SDK on desktop, the test double in tests); without one every query
/// answers 0 or "" and every other call does nothing, as on a build with no Java side.
class AndroidUtils : public SceneSingleton<AndroidUtils> {
 public:
  /// Makes bridge the process-wide Java side (nullptr removes it). Owns it until replaced;
  /// a live AndroidUtils switches to the new bridge at once.
  static void InstallBridge(std::unique_ptr<engine::NativeBridge> bridge);
  /// The installed bridge, or nullptr; good for the current call only.
  static engine::NativeBridge* InstalledBridge();

  /// Takes the handle of the installed bridge.
  void SingletonInit() override;

  /// A static void call; nothing happens without a Java side.
  void CallStatic(std::string_view method, const engine::NativeArgs& args = {});
  /// A static int call; 0 without a Java side.
  int32_t CallStaticReturnInt(std::string_view method, const engine::NativeArgs& args = {});
  /// A static String call; "" without a Java side.
  std::string CallStaticReturnStr(std::string_view method, const engine::NativeArgs& args = {});

  /// Handle of the Java class: the installed bridge (non-owning; refreshed by InstallBridge).
  engine::NativeBridge* javaClass = nullptr;

 private:
  void ReportMissing(std::string_view method);
};
