#pragma once
// Base of every behaviour. Each concrete class puts DM_COMPONENT(Name) in its
// body, lists its fields in reflect() and its callable methods in a static
// bind(Methods&). The lifecycle callbacks are called by the World only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/core/component_registry.h"
#include "platform/core/handle.h"
#include "platform/core/methods.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace platform {

class World;

// Which per-frame phases a class takes part in (so the World skips the rest),
// and which contact callbacks it overrides (so physics calls only those).
enum Phase : uint32_t {
  kPhaseUpdate = 1,
  kPhaseLateUpdate = 2,
  kPhaseFixedUpdate = 4,
  kPhaseTriggerEnter = 8,
  kPhaseCollisionEnter = 16,
};

class Component {
 public:
  Component() = default;
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& game_object() const { return *owner_; }
  // On an object yet (a component made by hand for a test may not be).
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  World& world() const;
  Ref<Component> ref() const { return Ref<Component>(this); }
  Handle handle() const { return handle_; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  // Defined in object.h: the frame phases ask it of every listed component.
  inline bool is_active_and_enabled() const;
  bool destroyed() const { return destroyed_; }

  // Delayed calls of this component's own bound methods, in game time.
  void invoke(std::string_view method, float seconds);
  void invoke_repeating(std::string_view method, float seconds, float period);
  void cancel_invoke(std::string_view method);
  void cancel_invoke();
  bool is_invoking(std::string_view method) const;

  // Routines owned by this component; they end with the object's deactivation.
  RoutineId start_routine(Routine r);
  void stop_routine(RoutineId id);
  void stop_all_routines();

  // Lifecycle, overridden by the behaviours.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void fixed_update() {}
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_collision_enter(GameObject& /*other*/) {}
  virtual void on_destroy() {}
  virtual void draw_markers() {}

  virtual void reflect(Fields&) {}
  static void bind(Methods&) {}

  virtual const char* type_name() const = 0;
  virtual const Methods& methods() const = 0;
  virtual uint32_t phases() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;

 private:
  // Owned by the World and the object: set as they attach, wake and destroy it.
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  Handle handle_{};
  uint64_t order_ = 0;  // creation order
  uint64_t wake_order_ = 0;  // first wake: the order of the frame phases
  uint8_t run_phases_ = 0;   // update, late_update, fixed_update it takes part in
  uint8_t listed_ = 0;       // the World's run lists it is in, by phase bit
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabled_called_ = false;  // on_enable ran and on_disable has not
  bool destroyed_ = false;
  uint32_t invokes_pending_ = 0;  // delayed calls listed and not cancelled: most have none to look for
};

namespace detail {
template <class T>
constexpr uint32_t phases_of() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kPhaseUpdate;
  if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) m |= kPhaseLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) m |= kPhaseFixedUpdate;
  using Contact = void (Component::*)(GameObject&);
  if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), Contact>) m |= kPhaseTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::on_collision_enter), Contact>) m |= kPhaseCollisionEnter;
  return m;
}
template <class T>
const Methods& methods_of() {
  static const Methods table = [] {
    Methods m;
    T::bind(m);
    return m;
  }();
  return table;
}
}  // namespace detail

}  // namespace platform

// Inside a component class body: its type name, method table, phases, clone
// and its entry in the registry of types by name.
#define DM_COMPONENT(Name)                                                                         \
  DM_COMPONENT_UNREGISTERED(Name)                                                                  \
  /* Scene files create the class by its name. */                                                 \
  static inline const bool dm_registered_ = ::platform::register_component_type(                  \
      kTypeName, []() -> std::unique_ptr<::platform::Component> { return std::make_unique<Name>(); }); \
                                                                                                   \
 public:

// The same without the registry entry: for a test's stand-in that takes the
// name of a game class without replacing it in scene files.
#define DM_COMPONENT_UNREGISTERED(Name)                                                            \
 public:                                                                                           \
  static constexpr const char* kTypeName = #Name;                                                  \
  const char* type_name() const override { return kTypeName; }                                     \
  const ::platform::Methods& methods() const override { return ::platform::detail::methods_of<Name>(); } \
  uint32_t phases() const override { return ::platform::detail::phases_of<Name>(); }              \
  std::unique_ptr<::platform::Component> clone() const override { return std::make_unique<Name>(*this); } \
                                                                                                   \
 public:
