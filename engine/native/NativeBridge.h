#pragma once
// [SECTION] NativeBridge: the one way the game reaches the Java side of the app.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeArg.h"
#include "engine/native/NativeMessage.h"

namespace engine {

/// Static calls on the SDK's Java class, and the messages it sends back. Backends: the JNI
/// bridge (Android and the JVM tests), the desktop stand-in SDK and the test double.
/// Calls are made on the main thread and return before the game goes on; a backend never
/// throws and answers 0 or "" when the Java side cannot.
class NativeBridge {
 public:
  virtual ~NativeBridge() = default;

  /// Calls the static void method `method` with `args`.
  virtual void CallStatic(std::string_view method, const NativeArgs& args) = 0;
  /// Calls the static int method `method`; 0 when the call fails.
  virtual int32_t CallStaticReturnInt(std::string_view method, const NativeArgs& args) = 0;
  /// Calls the static String method `method`; "" when the call fails or Java returns null.
  virtual std::string CallStaticReturnStr(std::string_view method, const NativeArgs& args) = 0;

  /// Moves the messages received so far to the end of `out`, oldest first. Main thread,
  /// between frames; never delivers inside a static call.
  virtual void DrainMessages(std::vector<NativeMessage>& out) = 0;

  /// Advances the backend's own simulated time by `seconds` of game time; called once per
  /// frame. Only the stand-in SDK has anything to advance.
  virtual void Tick(double seconds) { (void)seconds; }
};

}  // namespace engine
