#pragma once
// [SECTION] NativeMessage: one message from the Java side to a scene object.

#include <string>
#include <string_view>

namespace engine {

/// Scene object the Java side addresses its messages to.
inline constexpr std::string_view kNativeCallBackObject = "NativeCallBack";

/// A message sent by the Java side: call `method` with `arg` on the scene object named `object`.
/// Delivered as plain data; the frame loop hands it to the receiver. The text is not validated.
struct NativeMessage {
  std::string object;  // receiver's scene object name, normally kNativeCallBackObject
  std::string method;  // e.g. "onVideoAdFinished"
  std::string arg;     // one string argument, often JSON; may be empty

  bool operator==(const NativeMessage&) const = default;
};

}  // namespace engine
