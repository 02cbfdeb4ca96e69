/*
 * Runs JniNativeBridge against a real JVM inside the test process, with a Java SDK class from the
 * test jar on the other side. The JVM starts once and stays; each test resets the Java side and
 * gets a new bridge. Tests program answers or exceptions through Control, call the bridge, and
 * then compare its results, the calls Java recorded, the messages drained and the log. JVM output
 * is collected throughout, and TearDown fails a test if -Xcheck:jni printed a warning during it.
 */
#include "engine/native/JniNativeBridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

#include "LogCapture.h"

// The JVM handles SIGSEGV itself (null checks, stack banging) and installs its handlers over
// ASan's. Native memory that Java objects own is reachable only from the Java heap, which
// LeakSanitizer does not scan, so allocations by the JVM and its libraries are not leaks.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }
// The sanitizer runtime finds this hook by its exact name, hence the C linkage. Each line hides
// leaks whose allocation stack passes through the named library.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}
// Keeps the list of matched suppressions out of the test output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace engine {
namespace {

// Everything the JVM prints (including -Xcheck:jni's complaints), from any of its threads.
std::mutex gJvmOutputMutex;
// Guarded by gJvmOutputMutex, as JVM threads append while the test thread takes the text.
std::string gJvmOutput;

// Takes the place of vfprintf inside the JVM. The 0 in the format attribute says that the
// arguments come as a va_list and cannot be checked at the call. Text beyond 2047 characters is
// cut, but the full length is returned, as vfprintf would.
__attribute__((format(printf, 2, 0))) jint JNICALL CaptureJvmOutput(FILE*, const char* format, va_list args) {
  char buffer[2048];
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  std::lock_guard lock(gJvmOutputMutex);
  gJvmOutput += buffer;
  return written;
}

std::string TakeJvmOutput() {
  std::lock_guard lock(gJvmOutputMutex);
  // Hands over the text and leaves an empty string in one step under the lock, so nothing printed
  // in between is lost or seen twice.
  return std::exchange(gJvmOutput, {});
}

class JniNativeBridgeTest : public ::testing::Test {
 protected:
  // One JVM per process: the JNI cannot create a second one.
  static void SetUpTestSuite() {
    // With --gtest_repeat the suite is set up again in the same process, and the JVM of the first
    // round is used on.
    if (vm_) return;
    // options stores bare pointers into classPath and errorFile, so both strings must live until
    // JNI_CreateJavaVM returns.
    const std::string classPath = std::string("-Djava.class.path=") + POMELIX_TEST_JAR;
    // The JVM replaces %p with its process id, so parallel runs do not write to the same crash
    // log.
    const std::string errorFile =
        "-XX:ErrorFile=" + (std::filesystem::temp_directory_path() / "pomelix_jvm_error_%p.log").string();
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // No shared-memory statistics file: the test process never destroys its JVM.
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>(errorFile.c_str()), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureJvmOutput)},
    };
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(std::size(options));
    init.options = options;
    // An option the JVM does not know makes its creation fail instead of being skipped silently.
    init.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // The creating thread becomes attached to the JVM. The env from here is dropped, since SetUp
    // asks for it again before each test.
    ASSERT_EQ(JNI_CreateJavaVM(&vm_, reinterpret_cast<void**>(&env), &init), JNI_OK);
  }

  void SetUp() override {
    ASSERT_NE(vm_, nullptr);
    // A JNIEnv belongs to one thread. env_ is that of the thread running the tests and must not be
    // used from a worker.
    ASSERT_EQ(vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6), JNI_OK);
    sdk_ = env_->FindClass(JniNativeBridge::kBridgeClass);
    ASSERT_NE(sdk_, nullptr);
    Control("reset", "()V");
    // Throws away what was printed before this point, so that TearDown judges this test's output
    // alone.
    TakeJvmOutput();
    bridge_ = std::make_unique<JniNativeBridge>(vm_);
    ASSERT_TRUE(bridge_->IsReady());
    ASSERT_TRUE(bridge_->CanReceive());
  }

  void TearDown() override {
    // Java workers are joined before the bridge goes, so that none of them still sends messages
    // while it is being destroyed.
    Control("joinWorkers", "()V");
    bridge_.reset();
    env_->DeleteLocalRef(sdk_);
    // Taken last, so warnings caused by destroying the bridge or by the DeleteLocalRef count as
    // well.
    const std::string output = TakeJvmOutput();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << "-Xcheck:jni found misuse:\n" << output;
  }

  // Calls one of the stand-in's test controls directly, bypassing the bridge.
  template <class... Args>
  void Control(const char* method, const char* signature, Args... args) {
    // The arguments go on through C varargs, which check nothing: their number and types must
    // match the signature string, hence the jint casts at some calls. A failed ASSERT leaves only
    // this function, and the calling test carries on with the failure recorded.
    jmethodID id = env_->GetStaticMethodID(sdk_, method, signature);
    ASSERT_NE(id, nullptr) << method;
    env_->CallStaticVoidMethod(sdk_, id, args...);
    ASSERT_FALSE(env_->ExceptionCheck()) << method;
  }

  // NewStringUTF expects modified UTF-8, which equals plain text for the ASCII used here. Text
  // beyond that is tested through the bridge instead.
  jstring J(const char* text) { return env_->NewStringUTF(text); }

  // The calls the stand-in recorded since the last look, as "method [args]".
  std::vector<std::string> TakeCalls() {
    jmethodID id = env_->GetStaticMethodID(sdk_, "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env_->CallStaticObjectMethod(sdk_, id));
    std::vector<std::string> calls;
    if (env_->ExceptionCheck() || !array) {
      // A pending exception must be cleared before further JNI calls. ADD_FAILURE is used because
      // ASSERT macros cannot leave a function that returns a value.
      env_->ExceptionClear();
      ADD_FAILURE() << "takeCalls failed";
      return calls;
    }
    for (jsize i = 0; i < env_->GetArrayLength(array); ++i) {
      auto text = static_cast<jstring>(env_->GetObjectArrayElement(array, i));
      const char* chars = env_->GetStringUTFChars(text, nullptr);
      calls.emplace_back(chars);
      env_->ReleaseStringUTFChars(text, chars);
      // Freed per element, as this thread does not return to Java, which would otherwise release
      // its local references.
      env_->DeleteLocalRef(text);
    }
    env_->DeleteLocalRef(array);
    return calls;
  }

  int LiveThreads() {
    jmethodID id = env_->GetStaticMethodID(sdk_, "liveThreadCount", "()I");
    const int count = env_->CallStaticIntMethod(sdk_, id);
    if (env_->ExceptionCheck()) {
      env_->ExceptionClear();
      ADD_FAILURE() << "liveThreadCount failed";
    }
    return count;
  }

  // Moves on everything queued so far; a second call returns only what arrived after the first.
  std::vector<NativeMessage> Drain() {
    std::vector<NativeMessage> out;
    bridge_->DrainMessages(out);
    return out;
  }

  // Shared by all tests and never destroyed, because the process could not create another JVM
  // afterwards.
  static inline JavaVM* vm_ = nullptr;
  JNIEnv* env_ = nullptr;
  jclass sdk_ = nullptr;
  std::unique_ptr<JniNativeBridge> bridge_;
};

// One call through the bridge and what Java should have seen of it. kind picks the bridge method
// and with it which of the two answers is used; the other is ignored.
struct SignatureCase {
  const char* method;
  NativeArgs args;
  NativeResultKind kind;
  const char* recorded;  // as the Java side saw the call
  int32_t intAnswer;     // programmed on the Java side for int methods
  const char* stringAnswer;
};

// Every static method of the SDK, each with the JNI signature the bridge must derive.
TEST_F(JniNativeBridgeTest, EveryMethodOfTheSdkIsReachedWithItsSignature) {
  using K = NativeResultKind;
  const std::string bottom = "bottom";
  // Arguments and result kind together determine the signature: int, string, string, int with no
  // result must reach (ILjava/lang/String;Ljava/lang/String;I)V. The answers -1, INT_MAX and
  // INT_MIN show that an int comes back unchanged over its whole range.
  const SignatureCase rows[] = {
      {"showBannerAd", {bottom}, K::Void, R"(showBannerAd ["bottom"])", 0, ""},
      {"isShowBannerAd", {bottom}, K::Int, R"(isShowBannerAd ["bottom"])", 1, ""},
      {"removeBannerAd", {bottom}, K::Void, R"(removeBannerAd ["bottom"])", 0, ""},
      {"isInterstitialAdReady", {std::string("default")}, K::Int, R"(isInterstitialAdReady ["default"])", 7, ""},
      {"isShowNativeAd", {std::string("ads")}, K::Int, R"(isShowNativeAd ["ads"])", -1, ""},
      {"isRewardVideoReady", {}, K::Int, "isRewardVideoReady []", INT_MAX, ""},
      {"trackEvent", {std::string("Pomelix_LevelPass"), std::string(R"({"level":"3"})")}, K::Void,
          R"(trackEvent ["Pomelix_LevelPass","{\"level\":\"3\"}"])", 0, ""},
      {"trackLogin", {}, K::Void, "trackLogin []", 0, ""},
      {"scheduleNotification", {25920, std::string("tips1"), std::string("Pomelix"), 1}, K::Void,
          R"(scheduleNotification [25920,"tips1","Pomelix",1])", 0, ""},
      {"unscheduleNotification", {}, K::Void, "unscheduleNotification []", 0, ""},
      {"launchAppReview", {}, K::Void, "launchAppReview []", 0, ""},
      {"isRemoteConfigReady", {}, K::Int, "isRemoteConfigReady []", INT_MIN, ""},
      {"getRemoteConfig", {std::string("interval")}, K::String, R"(getRemoteConfig ["interval"])", 0, "45"},
      {"sendEmail", {std::string("a@b.c"), std::string("title"), std::string("body")}, K::Void,
          R"(sendEmail ["a@b.c","title","body"])", 0, ""},
      {"systemShare", {std::string("shot.png"), std::string("msg")}, K::Void, R"(systemShare ["shot.png","msg"])", 0, ""},
      {"openApplicationMarket", {std::string("com.example")}, K::Void, R"(openApplicationMarket ["com.example"])", 0, ""},
      {"isNotchScreen", {}, K::Int, "isNotchScreen []", 1, ""},
      {"isPad", {}, K::Int, "isPad []", 0, ""},
      {"getVersion", {}, K::String, "getVersion []", 0, "1.2.3"},
      {"vibrateShort", {}, K::Void, "vibrateShort []", 0, ""},
      {"vibrateLong", {}, K::Void, "vibrateLong []", 0, ""},
      {"vibrate", {std::string("light")}, K::Void, R"(vibrate ["light"])", 0, ""},
  };
  test::LogCapture log;
  for (const SignatureCase& row : rows) {
    SCOPED_TRACE(row.method);
    switch (row.kind) {
      case K::Void:
        bridge_->CallStatic(row.method, row.args);
        break;
      case K::Int:
        // The answer has to be programmed before the call that reads it.
        Control("answerInt", "(Ljava/lang/String;I)V", J(row.method), static_cast<jint>(row.intAnswer));
        EXPECT_EQ(bridge_->CallStaticReturnInt(row.method, row.args), row.intAnswer);
        break;
      case K::String:
        Control("answerString", "(Ljava/lang/String;Ljava/lang/String;)V", J(row.method), J(row.stringAnswer));
        EXPECT_EQ(bridge_->CallStaticReturnStr(row.method, row.args), row.stringAnswer);
        break;
    }
    // Exactly one recorded call is expected, so a repeated call fails as much as a missing one.
    // Taking the record also clears it for the next row.
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{row.recorded});
  }
  EXPECT_TRUE(log.Starting("E ").empty());
}

TEST_F(JniNativeBridgeTest, NullStringFromJavaReadsAsEmpty) {
  // getVersion answers null when nothing is programmed.
  EXPECT_EQ(bridge_->CallStaticReturnStr("getVersion", {}), "");
  // The call did reach Java, so the empty text comes from the null answer and not from a failed
  // lookup.
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"getVersion []"});
}

TEST_F(JniNativeBridgeTest, TextCrossesIntactInBothDirections) {
  // Unprogrammed, getRemoteConfig answers with its key as Java counts it, so a wrong encoding
  // shows on the Java side (length, code points) and on the way back (the value).
  struct Row {
    std::string key;
    std::string answer;
    const char* reason;
  };
  // JNI's own modified UTF-8 writes NUL as two bytes and a character beyond the BMP as two
  // surrogates of three bytes each, so standard UTF-8 cannot simply be passed through for these
  // rows. The NUL row gives its lengths, 3 and 26, because a plain literal would end at the NUL.
  // The stray byte ff comes back as ef bf bd, the replacement character.
  const Row rows[] = {
      {"\xe4\xb8\xad\xe6\x96\x87", "units=2 points=2 value=\xe4\xb8\xad\xe6\x96\x87", "Chinese, as the game's texts are"},
      {"\xf0\x9f\x98\x80", "units=2 points=1 value=\xf0\x9f\x98\x80", "beyond the BMP: one code point, two UTF-16 units"},
      {std::string("a\0b", 3), std::string("units=3 points=3 value=a\0b", 26), "an embedded NUL"},
      {"a\xff", "units=2 points=2 value=a\xef\xbf\xbd", "invalid UTF-8 arrives replaced, not as a crash"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    EXPECT_EQ(bridge_->CallStaticReturnStr("getRemoteConfig", {row.key}), row.answer);
  }
}

TEST_F(JniNativeBridgeTest, JavaExceptionsAreLoggedAndCleared) {
  test::LogCapture log;
  Control("throwFrom", "(Ljava/lang/String;)V", J("isPad"));
  // Programs 5 before the throwing call, so that the 0 below can only come from the exception
  // path.
  Control("answerInt", "(Ljava/lang/String;I)V", J("isPad"), 5);
  EXPECT_EQ(bridge_->CallStaticReturnInt("isPad", {}), 0) << "a throwing int method answers 0";
  Control("throwFrom", "(Ljava/lang/String;)V", J("getRemoteConfig"));
  EXPECT_EQ(bridge_->CallStaticReturnStr("getRemoteConfig", {std::string("k")}), "");
  Control("throwFrom", "(Ljava/lang/String;)V", J("vibrate"));
  bridge_->CallStatic("vibrate", {std::string("light")});

  const auto errors = log.Starting("E java: ");
  // One line per throwing call. ASSERT stops here on a wrong count, as the entries are indexed
  // next.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "E java: isPad threw java.lang.IllegalStateException: boom from isPad");
  EXPECT_NE(errors[2].find("vibrate threw"), std::string::npos);

  // Nothing is left pending: the next calls work, and -Xcheck:jni (TearDown) stays quiet.
  Control("throwFrom", "(Ljava/lang/String;)V", J(""));
  // The 5 programmed at the start comes through now, which shows that the earlier exception left
  // neither the method nor the thread in a bad state.
  EXPECT_EQ(bridge_->CallStaticReturnInt("isPad", {}), 5);
}

TEST_F(JniNativeBridgeTest, MissingMethodsAreLoggedAndAnswerDefaults) {
  test::LogCapture log;
  struct Row {
    const char* method;
    NativeArgs args;
    NativeResultKind kind;
    const char* logged;
    const char* reason;
  };
  const Row rows[] = {
      {"showRewardedAd", {std::string("revive")}, NativeResultKind::Void,
          "no static method showRewardedAd(Ljava/lang/String;)V", "a name the class does not have"},
      {"isPad", {}, NativeResultKind::String, "no static method isPad()Ljava/lang/String;", "wrong result kind"},
      {"isShowBannerAd", {1}, NativeResultKind::Int, "no static method isShowBannerAd(I)I", "an int where Java takes a String"},
      {"isPad", {}, NativeResultKind::String, "no static method isPad()Ljava/lang/String;", "a remembered miss is still logged"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    // Clears the log for each row, so the single error expected below is this row's own.
    log.Clear();
    switch (row.kind) {
      case NativeResultKind::Void: bridge_->CallStatic(row.method, row.args); break;
      case NativeResultKind::Int: EXPECT_EQ(bridge_->CallStaticReturnInt(row.method, row.args), 0); break;
      case NativeResultKind::String: EXPECT_EQ(bridge_->CallStaticReturnStr(row.method, row.args), ""); break;
    }
    const auto errors = log.Starting("E java: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(row.logged), std::string::npos) << errors[0];
  }
  EXPECT_TRUE(TakeCalls().empty()) << "no Java method ran";
  // A failed lookup raises NoSuchMethodError in the JVM; a valid call afterwards shows that it was
  // cleared.
  Control("answerInt", "(Ljava/lang/String;I)V", J("isPad"), 1);
  EXPECT_EQ(bridge_->CallStaticReturnInt("isPad", {}), 1) << "the bridge still works afterwards";
}

TEST_F(JniNativeBridgeTest, MessagesArriveFromTheCallingThreadAndFromJavaThreads) {
  bridge_->CallStatic("showRewardVideoAd", {std::string("revive")});
  // Waits for the first ad's messages before the second ad starts. Without this the two groups
  // could interleave and the expected order would not hold.
  Control("joinWorkers", "()V");
  bridge_->CallStatic("showInterstitalAd", {std::string("default")});
  Control("joinWorkers", "()V");
  const std::vector<NativeMessage> expected = {
      {"NativeCallBack", "onShowVideoAdBegin", ""},
      {"NativeCallBack", "onVideoAdFinished", R"({"isSkipped":false})"},
      {"NativeCallBack", "onShowVideoAdEnd", ""},
      {"NativeCallBack", "onShowInterstitialAdStart", ""},
      {"NativeCallBack", "onInterstitialAdFinished", R"({"channelName":"test"})"},
  };
  EXPECT_EQ(Drain(), expected);
  // Draining empties the queue, so no message is delivered twice.
  EXPECT_TRUE(Drain().empty());
}

TEST_F(JniNativeBridgeTest, ManyJavaThreadsSendAtOnce) {
  constexpr int kThreads = 4, kEach = 250;
  // The messages are drained right after this call, so it must not return before its threads have
  // sent all 4 * 250 = 1000.
  Control("sendFromThreads", "(II)V", static_cast<jint>(kThreads), static_cast<jint>(kEach));
  const auto messages = Drain();
  ASSERT_EQ(messages.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const NativeMessage& m : messages) {
    // The method name is one character followed by the thread's number, and the argument is that
    // thread's running count. Threads may interleave freely, so each has its own expected value:
    // thread 0 sending 0 and 1 with thread 1's 0 in between passes.
    const int t = std::stoi(m.method.substr(1));
    ASSERT_EQ(m.arg, std::to_string(next[t])) << "one thread's messages keep their order";
    ++next[t];
  }
}

TEST_F(JniNativeBridgeTest, NullMessageFieldsArriveEmptyAndAreLogged) {
  test::LogCapture log;
  Control("sendOne", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", J("NativeCallBack"),
      J("onShowVideoAdEnd"), nullptr);
  Control("sendOne", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", nullptr, nullptr, nullptr);
  const std::vector<NativeMessage> expected = {{"NativeCallBack", "onShowVideoAdEnd", ""}, {"", "", ""}};
  EXPECT_EQ(Drain(), expected);
  // One warning per null field: one from the first message and three from the second.
  EXPECT_EQ(log.Starting("W java: NativeMessenger.sendMessage got null").size(), 4u);
}

TEST_F(JniNativeBridgeTest, MessagesAfterTheBridgeIsGoneAreDropped) {
  // Destroys the bridge early; the reset in TearDown then has nothing left to do or frees the new
  // one.
  bridge_.reset();
  test::LogCapture log;
  Control("sendOne", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", J("NativeCallBack"),
      J("onShowVideoAdEnd"), J(""));
  EXPECT_TRUE(log.Has("arrived with no bridge; dropped"));

  bridge_ = std::make_unique<JniNativeBridge>(vm_);
  Control("sendOne", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", J("NativeCallBack"),
      J("onShowVideoAdBegin"), J(""));
  // Only the second message is there: the one sent without a bridge was dropped, not kept for the
  // next bridge.
  EXPECT_EQ(Drain(), (std::vector<NativeMessage>{{"NativeCallBack", "onShowVideoAdBegin", ""}}))
      << "a new bridge receives again";
}

TEST_F(JniNativeBridgeTest, CallsFromANativeThreadAttachAndDetachIt) {
  // Counted before the worker starts, as the baseline for the check at the end.
  const int before = LiveThreads();
  Control("answerInt", "(Ljava/lang/String;I)V", J("isNotchScreen"), 1);
  int answer = 0;
  // The worker is unknown to the JVM, so the bridge has to attach it. It touches only the bridge,
  // because env_ belongs to the test thread.
  std::thread worker([&] {
    answer = bridge_->CallStaticReturnInt("isNotchScreen", {});
    bridge_->CallStatic("trackEvent", {std::string("Wheel"), std::string("{}")});
  });
  // join makes the worker's write to answer visible here and ends the thread, which is when it has
  // to be detached.
  worker.join();
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"isNotchScreen []", R"(trackEvent ["Wheel","{}"])"}));
  EXPECT_EQ(LiveThreads(), before) << "the thread was detached when it ended";
}

}  // namespace
}  // namespace engine
