#pragma once
// [SECTION] ServiceRequests: what presentation asks of the services above it — calls to the Java
// side (vibration, device facts) and the running title's diamond total.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/native/NativeArg.h"

/// The Java side (AndroidUtils) and the multi-title layer (AppsMan) live in services/, a layer
/// above presentation. RegisterServicesComponents installs these hooks; until then a call does
/// nothing and a query answers 0 or "" (logged once), as on a build without a Java side.
class ServiceRequests {
 public:
  using CallHook = std::function<void(std::string_view method, const engine::NativeArgs& args)>;
  using IntHook = std::function<int32_t(std::string_view method, const engine::NativeArgs& args)>;
  using StringHook = std::function<std::string(std::string_view method, const engine::NativeArgs& args)>;

  static inline CallHook callStatic;             // AndroidUtils.CallStatic
  static inline IntHook callStaticReturnInt;     // AndroidUtils.CallStaticReturnInt
  static inline StringHook callStaticReturnStr;  // AndroidUtils.CallStaticReturnStr
  static inline std::function<int()> diamonds;   // AppsMan.GetDiamonds

  /// A static void call on the Java side.
  static void CallStatic(std::string_view method, const engine::NativeArgs& args = {});
  /// A static int call on the Java side; 0 without the services.
  static int32_t CallStaticReturnInt(std::string_view method, const engine::NativeArgs& args = {});
  /// A static String call on the Java side; "" without the services.
  static std::string CallStaticReturnStr(std::string_view method, const engine::NativeArgs& args = {});
  /// The running title's diamonds; 0 without the services.
  static int GetDiamonds();
  /// Removes every hook (tests).
  static void Reset();
};
