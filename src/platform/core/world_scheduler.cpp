// The scheduler: delayed calls of bound methods and routines, both run
// after the frame's updates.
#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

// ---------------------------------------------------------------- delayed calls

void World::add_invoke(Component* c, std::string_view method, float seconds, float period) {
  const MethodEntry* m = c->methods().find(method);
  if (!m) {
    log_error(std::string("Delayed call: ") + c->type_name() + " has no method \"" + std::string(method) + "\"");
    return;
  }
  const double due = time_.time + std::max(0.0f, seconds);
  invokes_.push_back({c, m, due, period, false});
  ++c->invokes_pending_;
  invokes_due_ = std::min(invokes_due_, due);
}

void World::cancel_invoke(const Component* c, std::string_view method) {
  // A pooled object's disable cancels its return, usually made already.
  if (c->invokes_pending_ == 0) return;
  for (auto& iv : invokes_)
    if (iv.owner == c && !iv.cancelled && (method.empty() || iv.method->name == method)) {
      iv.cancelled = true;
      --iv.owner->invokes_pending_;
      invokes_cancelled_ = true;
    }
}

bool World::is_invoking(const Component* c, std::string_view method) const {
  if (c->invokes_pending_ == 0) return false;
  for (const auto& iv : invokes_)
    if (!iv.cancelled && iv.owner == c && (method.empty() || iv.method->name == method)) return true;
  return false;
}

void World::run_invokes() {
  // A destroyed owner's calls are cancelled as the destroy takes effect, so
  // a frame with nothing due and nothing cancelled has nothing to do.
  if (time_.time < invokes_due_ && !invokes_cancelled_) return;
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    Invoke& iv = invokes_[i];
    if (iv.cancelled) continue;
    if (iv.owner->destroyed_) {
      iv.cancelled = true;
      --iv.owner->invokes_pending_;
      continue;
    }
    if (time_.time < iv.due) continue;
    Component* owner = iv.owner;
    const MethodEntry* m = iv.method;
    if (iv.period >= 0)
      iv.due += std::max(iv.period, 1e-4f);
    else {
      iv.cancelled = true;
      --owner->invokes_pending_;
    }
    m->call(owner, Value{});  // may add invokes: iv is not used after this
  }
  std::erase_if(invokes_, [](const Invoke& iv) { return iv.cancelled; });
  invokes_cancelled_ = false;
  invokes_due_ = std::numeric_limits<double>::infinity();
  for (const Invoke& iv : invokes_) invokes_due_ = std::min(invokes_due_, iv.due);
}

// ---------------------------------------------------------------- routines

RoutineId World::start_routine(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!owner || !owner->owner_->active_in_hierarchy_ || owner->destroyed_) {
    log_error(std::string("Routine of ") + (owner ? owner->type_name() : "(none)") +
              " not started: its object is inactive");
    h.destroy();
    return 0;
  }
  RoutineId id = next_routine_id_++;
  routines_.push_back({id, owner, h, true, false});
  h.resume();  // runs to its first wait, as a call would
  for (auto& s : routines_)
    if (s.id == id) {
      s.running = false;
      if (s.handle.done() || s.stop_requested) {
        s.handle.destroy();
        s.handle = {};
      }
      break;
    }
  return id;
}

void World::stop_routine(RoutineId id) {
  for (auto& s : routines_)
    if (s.id == id && s.handle) {
      if (s.running)
        s.stop_requested = true;
      else {
        s.handle.destroy();
        s.handle = {};
      }
    }
}

void World::stop_routines_of(const Component* owner) {
  if (routines_.empty()) return;  // a pooled object's return, with no routine anywhere
  for (auto& s : routines_)
    if (s.owner == owner && s.handle) {
      if (s.running)
        s.stop_requested = true;
      else {
        s.handle.destroy();
        s.handle = {};
      }
    }
}

void World::run_routines() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!routines_[i].handle || routines_[i].stop_requested) continue;
    routines_[i].running = true;
    Routine::Handle h = routines_[i].handle;
    bool waiting = detail::routine_step(h);
    // routines_ may have grown while it ran: index again.
    RoutineSlot& s = routines_[i];
    s.running = false;
    if (!waiting || s.stop_requested) {
      s.handle.destroy();
      s.handle = {};
    }
  }
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

}  // namespace platform
