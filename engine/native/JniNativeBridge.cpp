#include "engine/native/JniNativeBridge.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "engine/native/detail/Utf16.h"

namespace engine {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

// The queue that NativeMessenger.sendMessage feeds. The native method stays registered for the
// life of the class, so a bridge that goes away only unhooks itself here.
std::mutex gReceiverMutex;
// Read and written only under gReceiverMutex; null while no bridge is listening.
NativeMessageQueue* gReceiver = nullptr;

// Android's jni.h takes JNIEnv** where OpenJDK's takes void**.
template <class Vm>
jint AttachThread(Vm* vm, JNIEnv** env) {
  // Being a template lets if constexpr discard the branch that does not fit this jni.h; in a plain
  // function both would have to compile.
  if constexpr (std::is_invocable_v<decltype(&Vm::AttachCurrentThread), Vm*, JNIEnv**, void*>) {
    return vm->AttachCurrentThread(env, nullptr);
  } else {
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
  }
}

// Detaches a thread this bridge attached when the thread ends; a thread that exits attached
// leaks its Java Thread and blocks DestroyJavaVM.
struct ThreadDetacher {
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadDetacher tDetacher;

// The env is valid only on the calling thread, so callers fetch it afresh instead of storing it. A
// detached thread is attached on first use and stays attached until it ends.
JNIEnv* CurrentEnv(JavaVM* vm) {
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (got == JNI_OK) return env;
  if (got == JNI_EDETACHED && AttachThread(vm, &env) == JNI_OK) {
    // Set only when the attach happened here: a thread the VM already knew returns above and must
    // not be detached by us.
    tDetacher.vm = vm;
    return env;
  }
  // The number is GetEnv's result: JNI_EDETACHED (-2) means the attach failed, another code that
  // GetEnv itself refused.
  Log::Error("java: cannot attach this thread to the Java VM (" + std::to_string(got) + ")");
  return nullptr;
}

// Copies UTF-16 units, because GetStringUTFChars yields modified UTF-8, where an emoji (two
// surrogates) takes six bytes instead of four.
std::string ToUtf8(JNIEnv* env, jstring text) {
  if (!text) return {};
  const jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<std::size_t>(length), u'\0');
  static_assert(sizeof(jchar) == sizeof(char16_t));
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return detail::Utf16ToUtf8(units);
}

// Returns a local reference, or null with a Java exception pending, which the caller has to clear.
jstring ToJava(JNIEnv* env, std::string_view text) {
  const std::u16string units = detail::Utf8ToUtf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// The result must match the Java declaration exactly: a string and an int with kind Int give
// "(Ljava/lang/String;I)I".
std::string Signature(const NativeArgs& args, NativeResultKind kind) {
  std::string signature = "(";
  for (const NativeArg& arg : args) signature += std::holds_alternative<std::string>(arg) ? "Ljava/lang/String;" : "I";
  signature += ')';
  switch (kind) {
    case NativeResultKind::Void: signature += 'V'; break;
    case NativeResultKind::Int: signature += 'I'; break;
    case NativeResultKind::String: signature += "Ljava/lang/String;"; break;
  }
  return signature;
}

// Java may pass null for any of the three; the message still goes through, with "" instead.
std::string MessageField(JNIEnv* env, jstring text, const char* field) {
  if (!text) {
    Log::Warn(std::string("java: NativeMessenger.sendMessage got null for ") + field + "; read as \"\"");
    return {};
  }
  return ToUtf8(env, text);
}

void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring arg) {
  // No C++ exception may unwind into the JVM.
  try {
    NativeMessage message{MessageField(env, object, "object"), MessageField(env, method, "method"),
        MessageField(env, arg, "arg")};
    std::lock_guard lock(gReceiverMutex);
    if (!gReceiver) {
      Log::Warn("java: message " + Log::Excerpt(message.object) + "." + Log::Excerpt(message.method) + " arrived with no bridge; dropped");
      return;
    }
    gReceiver->Push(std::move(message));
  } catch (const std::exception& e) {
    Log::Error(std::string("java: NativeMessenger.sendMessage failed: ") + e.what());
  } catch (...) {
    Log::Error("java: NativeMessenger.sendMessage failed");
  }
}

// The global reference keeps the class loaded and usable from any thread, whereas the local one is
// tied to this thread. On a thread attached from C++, FindClass has no Java caller and uses the
// system class loader, which on Android does not see the app's classes.
jclass FindGlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local) {
    env->ExceptionClear();
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

}  // namespace

JniNativeBridge::JniNativeBridge(JavaVM* vm) : vm_(vm) {
  JNIEnv* env = CurrentEnv(vm_);
  if (!env) return;

  bridgeClass_ = FindGlobalClass(env, kBridgeClass);
  if (!bridgeClass_) Log::Error(std::string("java: class ") + kBridgeClass + " not found; every call answers 0 or \"\"");

  // Looked up before RegisterNatives, so that TakeException can already describe a failure there.
  if (jclass throwable = env->FindClass("java/lang/Throwable")) {
    throwableToString_ = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(throwable);
  }
  if (env->ExceptionCheck()) env->ExceptionClear();

  messengerClass_ = FindGlobalClass(env, kMessengerClass);
  if (messengerClass_) {
    static const JNINativeMethod kNatives[] = {
        {const_cast<char*>("sendMessage"),
            const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
            reinterpret_cast<void*>(&SendMessage)},
    };
    if (env->RegisterNatives(messengerClass_, kNatives, 1) != JNI_OK) {
      Log::Error(std::string("java: cannot register ") + kMessengerClass + ".sendMessage: " + TakeException(env));
      // Dropping the class also skips the hand-over below, so gReceiver is left as it was.
      env->DeleteGlobalRef(messengerClass_);
      messengerClass_ = nullptr;
    }
  } else {
    Log::Error(std::string("java: class ") + kMessengerClass + " not found; no message from Java will arrive");
  }
  if (messengerClass_) {
    std::lock_guard lock(gReceiverMutex);
    if (gReceiver) Log::Warn("java: a second JNI bridge takes over the Java messages");
    gReceiver = &queue_;
  }
}

JniNativeBridge::~JniNativeBridge() {
  {
    std::lock_guard lock(gReceiverMutex);
    // A newer bridge may have taken over; its queue must stay hooked.
    if (gReceiver == &queue_) gReceiver = nullptr;
  }
  JNIEnv* env = CurrentEnv(vm_);
  if (!env) return;
  if (bridgeClass_) env->DeleteGlobalRef(bridgeClass_);
  if (messengerClass_) env->DeleteGlobalRef(messengerClass_);
}

void JniNativeBridge::CallStatic(std::string_view method, const NativeArgs& args) {
  Invoke(method, args, NativeResultKind::Void);
}

int32_t JniNativeBridge::CallStaticReturnInt(std::string_view method, const NativeArgs& args) {
  return Invoke(method, args, NativeResultKind::Int).number;
}

std::string JniNativeBridge::CallStaticReturnStr(std::string_view method, const NativeArgs& args) {
  return Invoke(method, args, NativeResultKind::String).text;
}

// Runs on the caller's thread and does not take gReceiverMutex, so ordering against a concurrent
// Push rests on the queue itself.
void JniNativeBridge::DrainMessages(std::vector<NativeMessage>& out) { queue_.Drain(out); }

std::string JniNativeBridge::TakeException(JNIEnv* env) {
  jthrowable thrown = env->ExceptionOccurred();
  if (!thrown) return "no exception";
  // Cleared before toString is called, since JNI forbids calling Java methods while an exception
  // is pending.
  env->ExceptionClear();
  std::string text = "unknown exception";
  if (throwableToString_) {
    auto described = static_cast<jstring>(env->CallObjectMethod(thrown, throwableToString_));
    // toString may throw as well; that second exception is dropped and the fallback text stays.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (described) {
      text = ToUtf8(env, described);
      env->DeleteLocalRef(described);
    }
  }
  env->DeleteLocalRef(thrown);
  return text;
}

jmethodID JniNativeBridge::FindMethod(JNIEnv* env, const std::string& method, const std::string& signature) {
  std::lock_guard lock(methodsMutex_);
  // A signature starts with '(', so overloads of one name get separate keys.
  const std::string key = method + signature;
  if (auto it = methods_.find(key); it != methods_.end()) return it->second;
  jmethodID id = env->GetStaticMethodID(bridgeClass_, method.c_str(), signature.c_str());
  if (!id) env->ExceptionClear();
  // Failed lookups are cached as null too, so a missing method is searched for once per signature
  // and later calls go straight to the error.
  methods_.emplace(key, id);
  return id;
}

JniNativeBridge::Result JniNativeBridge::Invoke(std::string_view method, const NativeArgs& args, NativeResultKind kind) {
  const std::string name(method);
  if (!bridgeClass_) {
    Log::Error("java: " + name + " not called: class " + kBridgeClass + " is missing");
    return {};
  }
  JNIEnv* env = CurrentEnv(vm_);
  if (!env) return {};
  const std::string signature = Signature(args, kind);
  jmethodID id = FindMethod(env, name, signature);
  if (!id) {
    Log::Error("java: no static method " + name + signature + " in " + kBridgeClass);
    return {};
  }

  // A frame of our own: threads attached from C++ never return to Java to free local refs.
  if (env->PushLocalFrame(static_cast<jint>(args.size()) + 2) != JNI_OK) {
    Log::Error("java: " + name + " not called: " + TakeException(env));
    return {};
  }
  Result result;
  std::vector<jvalue> values(args.size());
  bool argsReady = true;
  for (std::size_t i = 0; i < args.size() && argsReady; ++i) {
    if (const auto* text = std::get_if<std::string>(&args[i])) {
      values[i].l = ToJava(env, *text);
      // A null string stops the loop with its exception still pending, and the Java method is then
      // not called.
      argsReady = values[i].l != nullptr;
    } else {
      values[i].i = std::get<int32_t>(args[i]);
    }
  }
  if (!argsReady) {
    Log::Error("java: " + name + " not called: " + TakeException(env));
  } else {
    jobject returned = nullptr;
    switch (kind) {
      case NativeResultKind::Void: env->CallStaticVoidMethodA(bridgeClass_, id, values.data()); break;
      case NativeResultKind::Int: result.number = env->CallStaticIntMethodA(bridgeClass_, id, values.data()); break;
      case NativeResultKind::String: returned = env->CallStaticObjectMethodA(bridgeClass_, id, values.data()); break;
    }
    if (env->ExceptionCheck()) {
      Log::Error("java: " + name + " threw " + TakeException(env));
      // After a throw the returned int has no meaning, so the default result replaces it.
      result = {};
    } else if (returned) {
      result.text = ToUtf8(env, static_cast<jstring>(returned));
    }
  }
  // Frees the argument strings and the returned object together, so it has to follow the copy into
  // result.text.
  env->PopLocalFrame(nullptr);
  return result;
}

}  // namespace engine
