#pragma once
// [SECTION] NativeMessagePump: brings the Java side's messages to their receiver between frames.

#include "engine/core/System.h"
#include "engine/native/NativeMessage.h"

/// Engine service of the input stage: advances the installed bridge by the frame's real time,
/// then hands every message it has to the receiver on the object the message names.
class NativeMessagePump : public engine::System {
 public:
  /// Ticks and drains the bridge installed in AndroidUtils (nothing without one).
  void OnInput() override;
  /// Delivers one message now; false (logged) when no receiver takes it.
  static bool Deliver(const engine::NativeMessage& message);
};
