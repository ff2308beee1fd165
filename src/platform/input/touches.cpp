/*
 * Queues touch events as they come and, once per frame, plays them onto the list of current
 * touches. advance() first ages the list, then offers each queued event to apply(), which either
 * consumes it or asks for it to wait. Waiting events stay queued in order, so a burst of input
 * spreads over several frames and each phase can be seen for one.
 */
#include "platform/input/touches.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace platform {

const char* to_string(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
  }
  return "?";
}

namespace {
bool contains(const int* ids, size_t n, int id) { return std::find(ids, ids + n, id) != ids + n; }
bool finished(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Cancelled; }
}  // namespace

Touches::Touches() {
  touches_.reserve(kMaxTouches);
  queue_.reserve(kQueueReserve);
}

void Touches::push(Event e) {
  // The observer gets the event before the merge below can swallow it.
  if (observer_) observer_->touch_queued(e.kind, e.id, e.position);
  // Consecutive moves of one finger collapse into the last, which keeps the
  // queue short when the window reports many motion events in a frame.
  if (e.kind == Kind::Move && !queue_.empty() && queue_.back().kind == Kind::Move && queue_.back().id == e.id) {
    // Only the newest event is merged into. Moves of touch 1, then 2, then 1 stay three events, so
    // the order between fingers is kept.
    queue_.back().position = e.position;
    return;
  }
  queue_.push_back(e);
}

void Touches::press(int id, Vec2 position) { push({Kind::Press, id, position}); }
void Touches::move(int id, Vec2 position) { push({Kind::Move, id, position}); }
void Touches::release(int id) { push({Kind::Release, id, {}}); }
// The two parts never land in one frame: the move marks the touch as changed, which makes the
// release wait, so readers see Moved, then Ended.
void Touches::release(int id, Vec2 position) {
  push({Kind::Move, id, position});
  push({Kind::Release, id, {}});
}
void Touches::cancel(int id) { push({Kind::Cancel, id, {}}); }

const Touch* Touches::find(int id) const {
  for (const Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

Touch* Touches::find_mut(int id) {
  for (Touch& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

// Touches vanish without an Ended phase. The last frame number is kept, so advance() with that
// number still does nothing.
void Touches::clear() {
  touches_.clear();
  queue_.clear();
}

void Touches::begin_frame(World& world) { advance(world.time().frame_count); }

void Touches::advance(uint64_t frame) {
  // `advanced_` lets the very first call through even when its frame number is 0, the starting
  // value of `last_frame_`.
  if (advanced_ && frame == last_frame_) return;
  advanced_ = true;
  last_frame_ = frame;

  // Last frame's ended touches are gone; the rest rest until an event moves them.
  std::erase_if(touches_, [](const Touch& t) { return finished(t.phase); });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.delta = {};
  }

  changed_count_ = 0;
  held_count_ = 0;
  // Events that must wait keep their order at the front of the queue.
  size_t keep = 0;
  for (size_t i = 0; i < queue_.size(); ++i) {
    Event e = queue_[i];
    // Once one event of an id waits, its later ones wait too, while other ids go on. Press, move
    // and release of one touch queued before frame 5 show as Began in 5, Moved in 6 and Ended in
    // 7; in 8 the touch is gone.
    bool wait = contains(held_.data(), held_count_, e.id) || !apply(e);
    if (!wait) continue;
    if (!contains(held_.data(), held_count_, e.id) && held_count_ < held_.size()) held_[held_count_++] = e.id;
    // Compacts in place: `keep` never passes `i`, so no unread event is overwritten.
    queue_[keep++] = e;
  }
  queue_.resize(keep);
}

// True means the event is used up, which includes those ignored with a warning; otherwise they
// would come back every frame.
bool Touches::apply(const Event& e) {
  Touch* t = find_mut(e.id);
  bool changed = contains(changed_.data(), changed_count_, e.id);
  auto mark = [&] {
    if (!changed && changed_count_ < changed_.size()) changed_[changed_count_++] = e.id;
  };
  switch (e.kind) {
    case Kind::Press:
      // A quick second tap lands here: the old touch has to show its end before the same id can
      // begin again.
      if (t && finished(t->phase)) return false;  // lifted this frame: press again next frame
      if (t) {
        log_warning("Touches: touch " + std::to_string(e.id) + " pressed while already down; ignored");
        return true;
      }
      if (touches_.size() >= kMaxTouches) {
        log_warning("Touches: more than " + std::to_string(kMaxTouches) + " touches; touch " +
                    std::to_string(e.id) + " ignored");
        return true;
      }
      touches_.push_back({e.id, TouchPhase::Began, e.position, {}});
      mark();
      return true;
    case Kind::Move:
      if (!t) {
        log_warning("Touches: move of touch " + std::to_string(e.id) + " that is not down; ignored");
        return true;
      }
      if (t->phase == TouchPhase::Began || finished(t->phase)) return false;
      // Several moves can apply in one frame when other events lie between them, so the delta adds
      // up: 10 to 13 to 15 gives 5.
      t->delta += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::Moved;
      mark();
      return true;
    case Kind::Release:
    case Kind::Cancel:
      if (!t) {
        log_warning("Touches: release of touch " + std::to_string(e.id) + " that is not down; ignored");
        return true;
      }
      if (changed) return false;  // it began or moved this frame: show that first
      t->phase = e.kind == Kind::Release ? TouchPhase::Ended : TouchPhase::Cancelled;
      mark();
      return true;
  }
  return true;
}

}  // namespace platform
