#pragma once
// [SECTION] NativeBridgeDouble: a scriptable Java side for the game's unit tests.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeMessageQueue.h"

namespace engine {

/// One call the double received.
struct NativeCall {
  std::string method;
  NativeArgs args;
  NativeResultKind result = NativeResultKind::Void;  // which CallStatic* was used

  bool operator==(const NativeCall&) const = default;
};

/// Test double: records every call, answers programmed values (0 and "" by default) and
/// delivers messages a test injects. Logs each call as "I java: <method> <JSON args>".
/// Calls on the main thread; InjectMessage from any thread.
class NativeBridgeDouble final : public NativeBridge {
 public:
  /// Records and logs the call.
  void CallStatic(std::string_view method, const NativeArgs& args) override;
  /// Records and logs the call; answers the value set for `method`, else 0.
  int32_t CallStaticReturnInt(std::string_view method, const NativeArgs& args) override;
  /// Records and logs the call; answers the text set for `method`, else "".
  std::string CallStaticReturnStr(std::string_view method, const NativeArgs& args) override;
  /// Hands over the injected messages, oldest first.
  void DrainMessages(std::vector<NativeMessage>& out) override;

  /// From now on CallStaticReturnInt(method, ...) answers `value`, whatever the arguments.
  void SetIntAnswer(std::string method, int32_t value);
  /// From now on CallStaticReturnStr(method, ...) answers `value`, whatever the arguments.
  void SetStringAnswer(std::string method, std::string value);

  /// Queues a message for the next DrainMessages. Safe from any thread.
  void InjectMessage(NativeMessage message);
  /// Queues `method`(`arg`) for the "NativeCallBack" object.
  void InjectMessage(std::string method, std::string arg);

  /// Every call received so far, oldest first.
  const std::vector<NativeCall>& Calls() const { return calls_; }
  /// The calls of one method, oldest first.
  std::vector<NativeCall> CallsTo(std::string_view method) const;
  /// Forgets the recorded calls; programmed answers stay.
  void ClearCalls() { calls_.clear(); }

 private:
  void Record(std::string_view method, const NativeArgs& args, NativeResultKind result);

  std::vector<NativeCall> calls_;
  std::map<std::string, int32_t, std::less<>> intAnswers_;
  std::map<std::string, std::string, std::less<>> stringAnswers_;
  NativeMessageQueue queue_;
};

}  // namespace engine
