#pragma once
// Work finished on other threads (web requests) or later in time (simulated
// ads) reaches the game here: posted from anywhere, run on the main thread at
// the start of the next frame, before input.
#include <functional>
#include <mutex>
#include <vector>

namespace platform {

class MainThreadQueue {
 public:
  static MainThreadQueue& instance();
  void post(std::function<void()> fn);
  // Runs everything posted so far (items posted while running wait a frame).
  void drain();
  void clear();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_, running_;
};

inline void post_to_main(std::function<void()> fn) { MainThreadQueue::instance().post(std::move(fn)); }

}  // namespace platform
