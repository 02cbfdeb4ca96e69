package com.pomelix.engine;

/**
 * The Java side's way back into the engine. Each message is queued and handed to the scene
 * object named {@code object} (normally "NativeCallBack") on the game's main thread, between
 * frames. Safe to call from any thread; null arguments are read as empty strings.
 */
public final class NativeMessenger {
  private NativeMessenger() {}

  /** Queues {@code method(arg)} for the scene object {@code object}. */
  public static native void sendMessage(String object, String method, String arg);
}
