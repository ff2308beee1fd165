/*
 * Recycles coroutine frames and steps suspended routines. An awaiter writes its wait into the
 * routine's promise, and routine_step later reads it and resumes the coroutine once due. An
 * awaited routine is parked in its parent's promise, so stepping the outermost one walks down to
 * the innermost.
 */
#include "platform/core/routine.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

namespace {
// Coroutine frames by 64-byte size class; freed frames are kept for reuse.
// Main thread only, like everything that runs routines.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled
struct FreeNode {
  FreeNode* next;
};
FreeNode* g_free[kClasses] = {};

// Rounds up: 65 bytes gives class 2, a 128-byte block.
std::size_t class_of(std::size_t size) { return (size + kClass - 1) / kClass; }
}  // namespace

void* routine_frame_alloc(std::size_t size) {
  std::size_t c = class_of(size);
  if (c < kClasses && g_free[c]) {
    FreeNode* n = g_free[c];
    g_free[c] = n->next;
    return n;
  }
  void* p = std::malloc(c < kClasses ? c * kClass : size);
  if (!p) throw std::bad_alloc();
  return p;
}

// The size must match the allocation's, since it picks the list: a block filed too high would be
// handed to a frame larger than it.
void routine_frame_free(void* p, std::size_t size) {
  std::size_t c = class_of(size);
  if (c < kClasses) {
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[c];
    g_free[c] = n;
    return;
  }
  std::free(p);
}

void Routine::promise_type::unhandled_exception() {
  log_error("A routine ended with an exception");
}

bool Routine::ChildAwaiter::await_ready() {
  if (!child) return true;
  // Runs the child up to its first wait; one that ends without waiting lets the parent carry on
  // unsuspended.
  child.resume();
  if (child.done()) {
    child.destroy();
    child = {};
    return true;
  }
  return false;
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  p.wait = WaitKind::Child;
  // Ownership moves to the parent's promise, whose destructor destroys the child if the parent is
  // dropped midway.
  p.child = child;
  child = {};
}

bool WaitAwaiter::await_ready() const noexcept { return false; }

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Time& t = World::current()->time();
  p.wait = kind;
  p.frame = t.frame_count;
  switch (kind) {
    case WaitKind::GameSeconds: p.until = t.time + seconds; break;
    case WaitKind::RealSeconds: p.until = t.unscaled_time + seconds; break;
    case WaitKind::Until: p.pred = std::move(pred); break;
    default: break;
  }
}

WaitAwaiter wait_seconds(float seconds) { return {WaitKind::GameSeconds, seconds, {}}; }
WaitAwaiter wait_realtime(float seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
WaitAwaiter next_frame() { return {WaitKind::NextFrame, 0, {}}; }
WaitAwaiter wait_until_fn(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

namespace detail {

static bool due(Routine::promise_type& p, const Time& t) {
  // Every wait lasts at least until the next frame.
  if (t.frame_count <= p.frame) return false;
  switch (p.wait) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return t.time >= p.until;
    case WaitKind::RealSeconds: return t.unscaled_time >= p.until;
    case WaitKind::Until: return !p.pred || p.pred();
    case WaitKind::Child: return false;
  }
  return true;
}

bool routine_step(Routine::Handle h) {
  auto& p = h.promise();
  if (p.wait == WaitKind::Child) {
    // When the child ends in this step, the parent resumes in the same step, not a frame later.
    if (p.child && !p.child.done() && routine_step(p.child)) return true;
    if (p.child) p.child.destroy();
    p.child = {};
  } else if (!due(p, World::current()->time())) {
    return true;
  }
  // Cleared before resuming, because the body may record a new wait at its next co_await.
  p.wait = WaitKind::None;
  p.pred = nullptr;
  h.resume();
  return !h.done();
}

}  // namespace detail

}  // namespace platform
