#include "engine/native/NativeMessageQueue.h"

#include <iterator>

namespace engine {

void NativeMessageQueue::Push(NativeMessage message) {
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

void NativeMessageQueue::Drain(std::vector<NativeMessage>& out) {
  std::vector<NativeMessage> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(messages_);
  }
  // Moving outside the lock keeps Java threads from waiting on the main thread's copies.
  out.insert(out.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
}

std::size_t NativeMessageQueue::Size() const {
  std::lock_guard lock(mutex_);
  return messages_.size();
}

}  // namespace engine
