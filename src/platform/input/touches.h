#pragma once
// The current touches. The window (mouse as touch 0, fingers by their ids) or
// a script in headless runs queues presses, moves and releases; they are
// applied at the start of the next frame. Phases advance like a real touch
// screen: Began for one frame, then Moved or Stationary, Ended (or
// Cancelled) for one frame, then the touch is gone. A touch changes phase at
// most once a frame, so a press and a move queued together show as Began,
// then Moved on the next frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/touch.h"

namespace platform {

class Touches : public System {
 public:
  static constexpr size_t kMaxTouches = 10;
  static constexpr size_t kQueueReserve = 64;

  Touches();

  // The Touches of a World (made on first use).
  static Touches& of(World& world) { return world.system<Touches>(); }

  void press(int id, Vec2 position);
  void move(int id, Vec2 position);
  void release(int id);
  void release(int id, Vec2 position);  // a move to the position, then the release
  void cancel(int id);

  enum class Kind : uint8_t { Press, Move, Release, Cancel };
  // Sees every event as it is queued, before moves collapse (a recording).
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void touch_queued(Kind kind, int id, Vec2 position) = 0;
  };
  void set_observer(Observer* observer) { observer_ = observer; }
  // Queues an event as press/move/release/cancel would (a replay).
  void queue(Kind kind, int id, Vec2 position) { push({kind, id, position}); }

  // This frame's touches, in the order they went down.
  const std::vector<Touch>& touches() const { return touches_; }
  int count() const { return static_cast<int>(touches_.size()); }
  const Touch* find(int id) const;
  size_t queued() const { return queue_.size(); }
  // Drops every touch and queued event.
  void clear();

  // Applies the queue once per frame number; later calls with the same number
  // do nothing, so every reader of the frame sees the same touches.
  void advance(uint64_t frame);
  void begin_frame(World& world) override;

 private:
  struct Event {
    Kind kind;
    int id;
    Vec2 position;
  };
  void push(Event e);
  // Applies one event; false when it must wait for the next frame.
  bool apply(const Event& e);
  Touch* find_mut(int id);

  std::vector<Touch> touches_;
  std::vector<Event> queue_;
  std::array<int, kMaxTouches * 2> changed_{};  // ids whose phase changed this frame
  size_t changed_count_ = 0;
  std::array<int, kMaxTouches * 2> held_{};     // ids with an event held back this frame
  size_t held_count_ = 0;
  uint64_t last_frame_ = 0;
  bool advanced_ = false;
  Observer* observer_ = nullptr;
};

}  // namespace platform
