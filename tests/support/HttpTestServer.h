#pragma once
// [SECTION] ServerThread: a loopback httplib server on its own thread, stopped without a race.

#include <httplib.h>

#include <chrono>
#include <thread>

namespace testsupport {

/// Runs a bound server's listen loop on its own thread until Stop() or destruction. httplib's
/// stop() does nothing when it comes before the loop has begun, and the loop would then run for
/// ever: on a loaded machine a test that never talks to its server gets there first. So Stop()
/// waits until the server listens (bounded, for a loop that failed to start) before stopping it.
class ServerThread {
 public:
  explicit ServerThread(httplib::Server& server) : server_(server), thread_([&server] { server.listen_after_bind(); }) {}
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;
  ~ServerThread() { Stop(); }

  /// Stops the server and joins its thread; again does nothing.
  void Stop() {
    if (!thread_.joinable()) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_.stop();
    thread_.join();
  }

 private:
  httplib::Server& server_;
  std::thread thread_;
};

}  // namespace testsupport
