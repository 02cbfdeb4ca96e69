/*
 * Keeps one process-wide bridge and forwards static calls to it. The bridge is owned by a static
 * pointer, while the singleton instance holds only a plain copy of it in javaClass, which
 * InstallBridge must keep in step.
 */
#include "services/AndroidUtils.h"

#include "engine/core/Log.h"

namespace {
// Created on first use, so a bridge can be installed before any AndroidUtils instance exists.
std::unique_ptr<engine::NativeBridge>& Installed() {
  static std::unique_ptr<engine::NativeBridge> bridge;
  return bridge;
}
}  // namespace

void AndroidUtils::InstallBridge(std::unique_ptr<engine::NativeBridge> bridge) {
  // The live instance must never hold the bridge that is about to be freed.
  if (AndroidUtils* live = _instance.get()) live->javaClass = bridge.get();
  Installed() = std::move(bridge);
}

engine::NativeBridge* AndroidUtils::InstalledBridge() { return Installed().get(); }

// Picks up a bridge installed before this instance; later ones arrive through InstallBridge.
void AndroidUtils::SingletonInit() { javaClass = Installed().get(); }

void AndroidUtils::ReportMissing(std::string_view method) {
  // Shared by the whole process, so only the first missing call is logged.
  static bool reported = false;
  if (reported) return;
  reported = true;
  engine::Log::Warn("AndroidUtils: no Java side installed; " + std::string(method) +
                    " and later calls answer 0 or \"\"");
}

void AndroidUtils::CallStatic(std::string_view method, const engine::NativeArgs& args) {
  if (!javaClass) return ReportMissing(method);
  javaClass->CallStatic(method, args);
}

int32_t AndroidUtils::CallStaticReturnInt(std::string_view method, const engine::NativeArgs& args) {
  if (!javaClass) {
    ReportMissing(method);
    return 0;
  }
  return javaClass->CallStaticReturnInt(method, args);
}

std::string AndroidUtils::CallStaticReturnStr(std::string_view method, const engine::NativeArgs& args) {
  if (!javaClass) {
    ReportMissing(method);
    return {};
  }
  return javaClass->CallStaticReturnStr(method, args);
}
