#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the World
// between frame updates and late updates.
//
//   Routine blink() {
//     co_await wait_seconds(0.5f);     // game time: stands still at time scale 0
//     co_await wait_realtime(1.5f);    // real time: goes on at time scale 0
//     co_await next_frame();
//     co_await wait_until([this] { return done; });
//     co_await other_routine();        // runs the child to its end first
//   }
//
// Frames come from a small pool, so starting routines during play does not
// touch the heap once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform {

using RoutineId = uint64_t;

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until, Child };

void* routine_frame_alloc(std::size_t size);
void routine_frame_free(void* p, std::size_t size);

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;             // game or real time to resume at
    uint64_t frame = 0;           // frame the next_frame wait was made in
    std::function<bool()> pred;   // for wait_until
    std::coroutine_handle<promise_type> child;  // for awaiting another routine

    promise_type() = default;
    promise_type(const promise_type&) = delete;
    ~promise_type() {
      if (child) child.destroy();
    }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    static void* operator new(std::size_t size) { return routine_frame_alloc(size); }
    static void operator delete(void* p, std::size_t size) { routine_frame_free(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }

  // Awaiting a routine runs it as a child: the parent resumes when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready();
    void await_suspend(Handle parent);
    void await_resume() {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

 private:
  Handle h_;
};

// Awaitables. Each records its wait in the awaiting routine's promise.
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  std::function<bool()> pred;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter wait_seconds(float seconds);
WaitAwaiter wait_realtime(float seconds);
WaitAwaiter next_frame();
// For awaiters made in a plain function (the function is built there, not
// inside the co_await expression), such as a request's wait().
WaitAwaiter wait_until_fn(std::function<bool()> pred);
// The predicate may capture only what needs no destructor (this, references,
// plain values): g++ 12 can destroy the temporaries of a co_await expression
// twice, which frees a captured shared_ptr or string while it is still held.
template <class F>
WaitAwaiter wait_until(F pred) {
  static_assert(std::is_trivially_destructible_v<F>,
                "wait_until: capture no owning values (shared_ptr, string, vector) in the predicate");
  return wait_until_fn(std::function<bool()>(std::move(pred)));
}

namespace detail {
// True when the routine is still waiting; resumes it (or its child) when due.
bool routine_step(Routine::Handle h);
}  // namespace detail

}  // namespace platform
