/*
 * Gathers callbacks under a mutex and runs them, in posting order, on whichever thread calls
 * drain().
 */
#include "platform/core/dispatch.h"

namespace platform {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

void MainThreadQueue::drain() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    running_.swap(queue_);
  }
  // The lock is released by now, so a callback may itself post without deadlocking.
  for (auto& fn : running_) fn();
  running_.clear();
}

void MainThreadQueue::clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace platform
