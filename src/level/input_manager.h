#pragma once
// The level's input dispatcher. Every steering direction comes from the
// on-screen joystick; the dispatcher normalizes it and raises the
// process-wide direction event, which the running character listens to.
#include <array>
#include <string_view>

#include "platform/core/log.h"
#include "platform/core/world.h"

enum class INPUTTYPE : int { KEYBOARD = 0, JOYPAD = 5, TOUCHSCREEN = 10 };
enum class BUTTONSTATE : int { PRESS = 0, RELEASE = 5, HOLD = 10 };

// Unit vector of v, or (0, 0) when v is (nearly) zero.
platform::Vec2 normalize_direction(platform::Vec2 v);

template <class Signature>
class InputEvent;

// Subscribers are (component, member function) pairs in a fixed array, called
// in the order they were added. Raising allocates nothing. A subscriber
// removed while the event is being raised is not called any more; one added
// meanwhile is called from the next raise on. A destroyed subscriber is
// skipped and its place freed.
template <class... Args>
class InputEvent<void(Args...)> {
 public:
  static constexpr int kCapacity = 16;

  // Adds target's Method; false (and a warning) when the list is full.
  template <auto Method, class T>
  bool add(T* target) {
    if (count_ == kCapacity) compact();
    if (count_ == kCapacity) {
      platform::log_warning("Input event has no room for another subscriber; ignored");
      return false;
    }
    entries_[count_++] = {platform::Ref<platform::Component>(target), &call<Method, T>};
    return true;
  }
  // Removes the latest subscription of target's Method; false when there is none.
  template <auto Method, class T>
  bool remove(T* target) {
    const platform::Handle h = platform::Ref<platform::Component>(target).handle();
    for (int i = count_; i-- > 0;) {
      Entry& e = entries_[i];
      if (e.thunk != &call<Method, T> || e.target.handle() != h) continue;
      e.thunk = nullptr;
      if (raising_ == 0) compact();
      return true;
    }
    return false;
  }
  void raise(Args... args) {
    const int n = count_;
    if (n == 0) return;
    ++raising_;
    for (int i = 0; i < n; ++i) {
      Entry& e = entries_[i];
      if (!e.thunk) continue;
      platform::Component* c = e.target.get();
      if (!c || c->destroyed()) {
        e.thunk = nullptr;
        continue;
      }
      e.thunk(c, args...);
    }
    if (--raising_ == 0) compact();
  }
  int count() const {
    int n = 0;
    for (int i = 0; i < count_; ++i) n += entries_[i].thunk ? 1 : 0;
    return n;
  }
  bool empty() const { return count() == 0; }
  void clear() {
    for (int i = 0; i < count_; ++i) entries_[i].thunk = nullptr;
    if (raising_ == 0) compact();
  }

 private:
  using Thunk = void (*)(platform::Component*, Args...);
  struct Entry {
    platform::Ref<platform::Component> target;
    Thunk thunk = nullptr;  // null: removed
  };
  template <auto Method, class T>
  static void call(platform::Component* c, Args... args) {
    (static_cast<T*>(c)->*Method)(args...);
  }
  void compact() {
    int w = 0;
    for (int r = 0; r < count_; ++r)
      if (entries_[r].thunk) entries_[w++] = entries_[r];
    for (int i = w; i < count_; ++i) entries_[i] = {};
    count_ = w;
  }

  std::array<Entry, kCapacity> entries_{};
  int count_ = 0;
  int raising_ = 0;
};

class InputManager : public platform::Component {
  DM_COMPONENT(InputManager)

  using DirectionInputEventHandler = void(platform::Vec2 dir, bool doubleTapActive);
  using InputEventHandler = void(std::string_view action, BUTTONSTATE buttonState);

  INPUTTYPE inputType = INPUTTYPE::TOUCHSCREEN;

  static inline InputEvent<DirectionInputEventHandler> onDirectionInputEvent;
  // Nothing raises it in this game; the character subscribes and ignores it.
  static inline InputEvent<InputEventHandler> onInputEvent;
  // Drops every subscriber (tests).
  static void reset_statics() {
    onDirectionInputEvent.clear();
    onInputEvent.clear();
  }

  // Keyboard and gamepad mappings play no part: whatever the scene says, touch it is.
  void start() override { inputType = INPUTTYPE::TOUCHSCREEN; }

  // From the joystick: raises the direction event with the unit direction.
  void OnTouchScreenJoystickEvent(platform::Vec2 joystickDir);

  void reflect(platform::Fields& f) override { f("inputType", inputType); }
};
