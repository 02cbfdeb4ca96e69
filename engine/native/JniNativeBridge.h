#pragma once
// [SECTION] JniNativeBridge: static calls on the SDK's Java class through JNI.

#include <jni.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/native/NativeBridge.h"
#include "engine/native/NativeMessageQueue.h"

namespace engine {

/// The JNI backend. Each call becomes a static call on kBridgeClass whose JNI signature follows
/// from the argument kinds (String, int) and the result kind. Java exceptions are cleared and
/// logged; a missing method is logged and answers 0 or "". Messages come back through the
/// native method NativeMessenger.sendMessage(String object, String method, String arg), which
/// any Java thread may call. Calls may come from any thread; unattached threads are attached
/// and detached again when they exit.
class JniNativeBridge final : public NativeBridge {
 public:
  static constexpr const char* kBridgeClass = "com/tandrel/corvisdk/CorviSDKJNIBridge";
  static constexpr const char* kMessengerClass = "com/pomelix/engine/NativeMessenger";

  /// Finds both classes once (kept as global refs) and registers sendMessage. Construct on a
  /// thread whose class loader sees the app's classes: a Java thread or JNI_OnLoad, never a
  /// natively attached one. `vm` must outlive the bridge; a missing class is logged.
  explicit JniNativeBridge(JavaVM* vm);
  /// Stops delivering messages to this bridge; later sendMessage calls are logged and dropped.
  ~JniNativeBridge() override;
  JniNativeBridge(const JniNativeBridge&) = delete;
  JniNativeBridge& operator=(const JniNativeBridge&) = delete;

  /// True when the SDK class was found; otherwise every call logs and answers 0 or "".
  bool IsReady() const { return bridgeClass_ != nullptr; }
  /// True when sendMessage is registered, so the Java side can reach DrainMessages.
  bool CanReceive() const { return messengerClass_ != nullptr; }

  /// Calls the static method `method` with signature (args)V.
  void CallStatic(std::string_view method, const NativeArgs& args) override;
  /// Calls the static method `method` with signature (args)I; 0 on failure.
  int32_t CallStaticReturnInt(std::string_view method, const NativeArgs& args) override;
  /// Calls the static method `method` with signature (args)Ljava/lang/String;; "" on failure or null.
  std::string CallStaticReturnStr(std::string_view method, const NativeArgs& args) override;
  /// Hands over what NativeMessenger.sendMessage queued, oldest first.
  void DrainMessages(std::vector<NativeMessage>& out) override;

 private:
  struct Result {
    int32_t number = 0;
    std::string text;
  };

  Result Invoke(std::string_view method, const NativeArgs& args, NativeResultKind kind);
  jmethodID FindMethod(JNIEnv* env, const std::string& method, const std::string& signature);
  std::string TakeException(JNIEnv* env);

  JavaVM* vm_;
  jclass bridgeClass_ = nullptr;     // global ref
  jclass messengerClass_ = nullptr;  // global ref; keeps the class and its native method loaded
  jmethodID throwableToString_ = nullptr;
  std::mutex methodsMutex_;
  std::unordered_map<std::string, jmethodID> methods_;  // name + signature -> id; nullptr: missing
  NativeMessageQueue queue_;
};

}  // namespace engine
