#pragma once
// [SECTION] NativeMessageQueue: messages from any thread, drained by the main thread.

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/native/NativeMessage.h"

namespace engine {

/// Thread-safe FIFO of messages from the Java side. Any thread may push; the main thread
/// drains between frames. Messages from one thread keep their order.
class NativeMessageQueue {
 public:
  /// Appends a message. Safe from any thread.
  void Push(NativeMessage message);
  /// Moves every queued message to the end of `out`, oldest first, and empties the queue.
  void Drain(std::vector<NativeMessage>& out);
  /// Messages waiting to be drained.
  std::size_t Size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<NativeMessage> messages_;
};

}  // namespace engine
