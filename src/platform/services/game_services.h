#pragma once
// A service step that finishes later, on the main thread: the game services
// start-up and the analytics consent check. Copies share one state, so the
// service keeps one and hands the other to the caller.
//
//   ServiceTask init = services().analytics->initialize_game_services();
//   co_await init.wait();
//   if (!init.succeeded()) ...;
#include <memory>
#include <string>

#include "platform/core/routine.h"

namespace platform {

class ServiceTask {
 public:
  ServiceTask() : state_(std::make_shared<State>()) {}

  bool done() const { return state_->done; }
  bool succeeded() const { return state_->done && state_->ok; }
  const std::string& error() const { return state_->error; }

  // The first of these wins; later calls are ignored.
  void succeed() { finish(true, {}); }
  void fail(std::string error) { finish(false, std::move(error)); }

  // Resumes the awaiting routine in the frame the task is done.
  WaitAwaiter wait() const {
    return wait_until_fn([s = state_] { return s->done; });
  }

 private:
  struct State {
    bool done = false;
    bool ok = false;
    std::string error;
  };
  void finish(bool ok, std::string error) {
    if (state_->done) return;
    state_->done = true;
    state_->ok = ok;
    state_->error = std::move(error);
  }
  std::shared_ptr<State> state_;
};

}  // namespace platform
