package com.tandrel.corvisdk;

import com.pomelix.engine.NativeMessenger;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Test stand-in for the SDK's bridge class: every static method the game calls, with the
 * game's signatures. Each call is recorded as "method [args]" (JSON-like), int and String
 * methods answer programmed values, a chosen method throws, and the ad methods send messages
 * back from the calling thread and from a worker thread as the SDK does.
 */
public final class CorviSDKJNIBridge {
  private static final Object lock = new Object();
  private static final List<String> calls = new ArrayList<>();
  private static final Map<String, Integer> intAnswers = new HashMap<>();
  private static final Map<String, String> stringAnswers = new HashMap<>();
  private static final List<Thread> workers = new ArrayList<>();
  private static String throwingMethod = "";

  private CorviSDKJNIBridge() {}

  // [SECTION] Test controls, called by the test through plain JNI.

  public static void reset() {
    joinWorkers();
    synchronized (lock) {
      calls.clear();
      intAnswers.clear();
      stringAnswers.clear();
      throwingMethod = "";
    }
  }

  public static void answerInt(String method, int value) {
    synchronized (lock) {
      intAnswers.put(method, value);
    }
  }

  public static void answerString(String method, String value) {
    synchronized (lock) {
      stringAnswers.put(method, value);
    }
  }

  public static void throwFrom(String method) {
    synchronized (lock) {
      throwingMethod = method;
    }
  }

  public static String[] takeCalls() {
    synchronized (lock) {
      String[] taken = calls.toArray(new String[0]);
      calls.clear();
      return taken;
    }
  }

  public static void joinWorkers() {
    List<Thread> running;
    synchronized (lock) {
      running = new ArrayList<>(workers);
      workers.clear();
    }
    for (Thread t : running) {
      try {
        t.join();
      } catch (InterruptedException e) {
        Thread.currentThread().interrupt();
      }
    }
  }

  /** Each of `threads` threads sends `perThread` messages "m<thread>" with the args "0", "1", ... */
  public static void sendFromThreads(int threads, int perThread) {
    for (int t = 0; t < threads; t++) {
      final String method = "m" + t;
      startWorker(() -> {
        for (int i = 0; i < perThread; i++) NativeMessenger.sendMessage("NativeCallBack", method, Integer.toString(i));
      });
    }
    joinWorkers();
  }

  public static void sendOne(String object, String method, String arg) {
    NativeMessenger.sendMessage(object, method, arg);
  }

  public static int liveThreadCount() {
    return Thread.getAllStackTraces().size();
  }

  // [SECTION] The SDK's methods.

  public static void showBannerAd(String placement) { record("showBannerAd", placement); }
  public static int isShowBannerAd(String placement) { return recordInt("isShowBannerAd", placement); }
  public static void removeBannerAd(String placement) { record("removeBannerAd", placement); }
  public static int isInterstitialAdReady(String placement) { return recordInt("isInterstitialAdReady", placement); }

  public static void showInterstitalAd(String placement) {
    record("showInterstitalAd", placement);
    NativeMessenger.sendMessage("NativeCallBack", "onShowInterstitialAdStart", "");
    startWorker(() -> NativeMessenger.sendMessage("NativeCallBack", "onInterstitialAdFinished", "{\"channelName\":\"test\"}"));
  }

  public static int isShowNativeAd(String placement) { return recordInt("isShowNativeAd", placement); }
  public static int isRewardVideoReady() { return recordInt("isRewardVideoReady"); }

  public static void showRewardVideoAd(String placement) {
    record("showRewardVideoAd", placement);
    NativeMessenger.sendMessage("NativeCallBack", "onShowVideoAdBegin", "");
    startWorker(() -> {
      NativeMessenger.sendMessage("NativeCallBack", "onVideoAdFinished", "{\"isSkipped\":false}");
      NativeMessenger.sendMessage("NativeCallBack", "onShowVideoAdEnd", "");
    });
  }

  public static void trackEvent(String name, String params) { record("trackEvent", name, params); }
  public static void trackLogin() { record("trackLogin"); }

  public static void scheduleNotification(int delay, String text, String action, int badge) {
    record("scheduleNotification", delay, text, action, badge);
  }

  public static void unscheduleNotification() { record("unscheduleNotification"); }
  public static void launchAppReview() { record("launchAppReview"); }
  public static int isRemoteConfigReady() { return recordInt("isRemoteConfigReady"); }

  /** Unless programmed, describes the key as Java sees it, so the test can check the encoding. */
  public static String getRemoteConfig(String key) {
    String programmed = recordString("getRemoteConfig", key);
    if (programmed != null) return programmed;
    return "units=" + key.length() + " points=" + key.codePointCount(0, key.length()) + " value=" + key;
  }

  public static void sendEmail(String address, String title, String body) { record("sendEmail", address, title, body); }
  public static void systemShare(String file, String message) { record("systemShare", file, message); }
  public static void openApplicationMarket(String packageName) { record("openApplicationMarket", packageName); }
  public static int isNotchScreen() { return recordInt("isNotchScreen"); }
  public static int isPad() { return recordInt("isPad"); }
  public static String getVersion() { return recordString("getVersion"); }
  public static void vibrateShort() { record("vibrateShort"); }
  public static void vibrateLong() { record("vibrateLong"); }
  public static void vibrate(String name) { record("vibrate", name); }

  // [SECTION] Recording.

  private static void startWorker(Runnable body) {
    Thread t = new Thread(body);
    synchronized (lock) {
      workers.add(t);
    }
    t.start();
  }

  private static String quote(Object arg) {
    if (arg instanceof Integer) return arg.toString();
    return "\"" + arg.toString().replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
  }

  private static void record(String method, Object... args) {
    StringBuilder line = new StringBuilder(method).append(" [");
    for (int i = 0; i < args.length; i++) {
      if (i > 0) line.append(',');
      line.append(quote(args[i]));
    }
    line.append(']');
    boolean fail;
    synchronized (lock) {
      calls.add(line.toString());
      fail = method.equals(throwingMethod);
    }
    if (fail) throw new IllegalStateException("boom from " + method);
  }

  private static int recordInt(String method, Object... args) {
    record(method, args);
    synchronized (lock) {
      Integer value = intAnswers.get(method);
      return value == null ? 0 : value;
    }
  }

  private static String recordString(String method, Object... args) {
    record(method, args);
    synchronized (lock) {
      return stringAnswers.get(method);
    }
  }
}
