/*
 * Plays the Java side for tests: each static call is first recorded and logged through Record,
 * then answered from the maps that the Set*Answer methods fill. Injected messages take a separate
 * path through queue_ and wait there until DrainMessages, so a call by itself never produces one.
 */
#include "engine/native/NativeBridgeDouble.h"

#include "engine/core/Log.h"

namespace engine {

void NativeBridgeDouble::Record(std::string_view method, const NativeArgs& args, NativeResultKind result) {
  Log::Info("java: " + std::string(method) + " " + FormatNativeArgs(args));
  calls_.push_back({std::string(method), args, result});
}

void NativeBridgeDouble::CallStatic(std::string_view method, const NativeArgs& args) {
  Record(method, args, NativeResultKind::Void);
}

int32_t NativeBridgeDouble::CallStaticReturnInt(std::string_view method, const NativeArgs& args) {
  Record(method, args, NativeResultKind::Int);
  // The maps compare with std::less<>, so the string_view is looked up without building a
  // std::string.
  auto it = intAnswers_.find(method);
  return it == intAnswers_.end() ? 0 : it->second;
}

std::string NativeBridgeDouble::CallStaticReturnStr(std::string_view method, const NativeArgs& args) {
  Record(method, args, NativeResultKind::String);
  auto it = stringAnswers_.find(method);
  return it == stringAnswers_.end() ? std::string() : it->second;
}

void NativeBridgeDouble::DrainMessages(std::vector<NativeMessage>& out) { queue_.Drain(out); }

// Assigning through operator[] lets a later answer for the same method replace the earlier one.
void NativeBridgeDouble::SetIntAnswer(std::string method, int32_t value) { intAnswers_[std::move(method)] = value; }

void NativeBridgeDouble::SetStringAnswer(std::string method, std::string value) {
  stringAnswers_[std::move(method)] = std::move(value);
}

void NativeBridgeDouble::InjectMessage(NativeMessage message) { queue_.Push(std::move(message)); }

void NativeBridgeDouble::InjectMessage(std::string method, std::string arg) {
  queue_.Push({std::string(kNativeCallBackObject), std::move(method), std::move(arg)});
}

// Returns copies, so the result stays valid after ClearCalls or further calls.
std::vector<NativeCall> NativeBridgeDouble::CallsTo(std::string_view method) const {
  std::vector<NativeCall> matching;
  for (const NativeCall& call : calls_) {
    if (call.method == method) matching.push_back(call);
  }
  return matching;
}

}  // namespace engine
