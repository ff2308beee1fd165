#pragma once
// The World owns every object and component, runs the frame loop and the
// lifecycle, delivers messages, delayed calls and routines, and switches
// scenes. One World is current at a time; handles resolve against it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace platform {

class World;

// Engine subsystems (physics, navigation, input, services) hook into the frame here.
class System {
 public:
  virtual ~System() = default;
  virtual void begin_frame(World&) {}                // input, finished requests
  virtual void physics_step(World&, float /*dt*/) {} // after every fixed_update of a step
  virtual void after_update(World&) {}               // after all frame updates
  virtual void end_frame(World&) {}                  // after late_update, before destroys
  virtual void scene_unloaded(World&) {}             // old scene gone, new one not yet built
  virtual void paused_frame(World&) {}               // instead of the frame while the world is paused
  virtual void pause_changed(World&, bool /*paused*/) {}
};

struct AsyncLoad {
  std::string scene;
  float progress = 0;          // 0 .. 0.9 while loading, 1 when switched
  bool allow_activation = true;
  bool done = false;
  bool failed = false;         // with done: the scene could not be built; the running one stays
};

using SceneBuilder = std::function<void(World&)>;
// What is wrong with a scene (a broken scene file, say), asked before anything
// of the running scene is torn down; empty when the scene can be built.
using SceneCheck = std::function<std::string()>;

// Wall seconds spent in each phase of step(), summed over the frames while
// set with World::set_frame_timings(). Without it step() reads no clock.
struct FrameTimings {
  static constexpr int kMaxSystems = 16;
  double begin_frame = 0;    // posted work and the systems' begin_frame
  double starts = 0;
  double fixed_updates = 0;  // fixed_update of the components, every step
  double updates = 0;
  double calls = 0;          // delayed calls and routines
  double late_updates = 0;
  double end_of_frame = 0;   // destroys and a scene switch
  // The systems' hooks (physics_step, after_update, ...), by World::system_index.
  double systems[kMaxSystems] = {};
  long frames = 0;
  long physics_steps = 0;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The World that handles resolve against (the last one made, until it ends).
  static World* current() { return current_; }
  void make_current() { current_ = this; }

  // --- objects ---
  // A new object in the running scene (woken at once unless a scene is being built).
  GameObject* create_object(std::string name, GameObject* parent = nullptr);
  // A template root: held outside the scene until instantiated.
  GameObject* create_template(std::string name);
  // Deep copy of a template or scene object; references inside the copied
  // hierarchy point at the copies. Active as the original is; wakes at once.
  GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  // Takes effect at the end of the frame; lookups skip it from now on.
  void destroy(GameObject* obj);
  void destroy(Component* c);
  // Keeps a root object (and its children) across scene loads.
  void keep_alive(GameObject* obj);

  // --- lookups (active scene objects only) ---
  GameObject* find_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* find(std::string_view name) const;  // first active object with that name
  template <class T>
  T* find_object_of_type() const {
    if (const TypeEntry* e = type_entry(typeid(T), &cast_to<T>); e && !e->walk) {
      for (uint32_t i = e->begin; i < e->begin + e->count; ++i)
        if (live_in_scene(type_items_[i].component)) return static_cast<T*>(type_items_[i].cast);
      return nullptr;
    }
    for (Component* c : components_in_order_)
      if (live_in_scene(c))
        if (auto* t = component_cast<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  void find_objects_of_type(std::vector<T*>& out) const {
    collect_of_type(out, [this](const Component* c) { return live_in_scene(c); });
  }
  // What the look-ups above go through before their test of activity: the
  // scene's components of a type, or its objects with a tag or a name, in
  // creation order, switched off or set to be destroyed ones included. The
  // list holds while the scene, component_serial() (for a type) and
  // objects_serial() (for a tag or name) are unchanged; a caller keeping it
  // tests each entry as the look-ups do: not destroyed, active in the hierarchy.
  template <class T>
  void scene_objects_of_type(std::vector<T*>& out) const {
    collect_of_type(out, [](const Component* c) { return in_scene(c); });
  }
  void scene_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
  void scene_objects_named(std::string_view name, std::vector<GameObject*>& out) const;
  // Root objects of the scene and the kept ones, in creation order.
  void roots(std::vector<GameObject*>& out) const;
  // Roots of the templates, or of the scene including objects a scene
  // builder is still making, in creation order.
  void built_roots(std::vector<GameObject*>& out, bool templates) const;

  // --- messages and bound calls ---
  // Calls every method `name` on the components of an active object. Returns
  // how many answered; a required message nobody answers logs an error.
  int send_message(GameObject* obj, std::string_view name, const Value& arg = {}, bool required = true);
  // Calls method `name` of one component (button bindings, delayed calls).
  bool call_method(Component* c, std::string_view name, const Value& arg = {});

  // --- time and randomness ---
  const Time& time() const { return time_; }
  void set_time_scale(float s) { time_.time_scale = s < 0 ? 0 : s; }
  void set_fixed_delta_time(float s) { time_.fixed_delta_time = s; }
  Random& random() { return random_; }
  // The ads' own draws (promotion site, house ads, reward amounts): a stream
  // apart, so what the ads do never moves the draws of level play.
  Random& ads_random() { return ads_random_; }

  // --- scenes ---
  // Every load of the scene runs `check` first: on an error it is logged
  // and the running scene stays, untouched.
  void register_scene(std::string name, SceneBuilder builder, SceneCheck check = {});
  bool has_scene(std::string_view name) const;
  // Replaces the active scene at the end of this frame.
  void load_scene(std::string_view name);
  // Progress up to 0.9 over frames, held there until allow_activation, then
  // switched; a scene that cannot be built ends it with `failed`.
  std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
  const std::string& active_scene_name() const { return active_scene_; }
  int active_scene_id() const { return scene_serial_; }
  // Builds a scene now (used at start-up, before the first frame). False when
  // it is not registered or its check fails.
  bool load_scene_now(std::string_view name);

  // --- systems ---
  template <class T>
  T& system() {
    if (T* found = find_system<T>()) return *found;
    auto p = std::make_unique<T>();
    T& ref = *p;
    systems_.push_back({std::type_index(typeid(T)), std::move(p)});
    return ref;
  }
  // Position of a system in FrameTimings::systems; -1 when it does not exist.
  template <class T>
  int system_index() const {
    // A type's name is one string within a binary: its pointer finds the
    // system without comparing the characters of every other type's name.
    for (size_t i = 0; i < systems_.size(); ++i)
      if (systems_[i].type.name() == typeid(T).name()) return static_cast<int>(i);
    for (size_t i = 0; i < systems_.size(); ++i)
      if (systems_[i].type == std::type_index(typeid(T))) return static_cast<int>(i);
    return -1;
  }
  template <class T>
  T* find_system() const {
    const int i = system_index<T>();
    return i < 0 ? nullptr : static_cast<T*>(systems_[static_cast<size_t>(i)].ptr.get());
  }

  // --- the frame ---
  // One frame of real_dt real seconds: input, starts, physics steps, updates,
  // delayed calls and routines, late updates, end of frame.
  void step(float real_dt);
  // Paused, as a phone app behind a full-screen ad: a step then passes no
  // game or real time, runs no phase, routine, physics step or posted work,
  // and only adds real_dt to Time::paused_time and calls each system's
  // paused_frame. Systems hear of the change (the audio falls silent).
  void set_paused(bool paused);
  bool paused() const { return paused_; }
  // Phase times are added to `timings` from the next step on; nullptr stops.
  void set_frame_timings(FrameTimings* timings) { timings_ = timings; }
  bool building_scene() const { return building_ > 0; }

  // Handle resolution (used by Ref<T>).
  GameObject* object_at(Handle h) const;
  Component* component_at(Handle h) const;
  size_t live_object_count() const;
  size_t live_component_count() const;
  // Rises whenever a component is added or freed: lookups of components
  // kept under one value stay valid while it holds.
  uint64_t component_serial() const { return component_serial_; }
  // Destroyed this frame and gone at its end: their flags are set already
  // (an object's children are flagged too but not listed).
  const std::vector<GameObject*>& pending_destroy_objects() const { return pending_destroy_objects_; }
  const std::vector<Component*>& pending_destroy_components() const { return pending_destroy_components_; }
  // Rises when an object is made or freed, or a name or tag changes.
  void note_names_changed() { ++names_serial_; }
  uint64_t objects_serial() const { return names_serial_; }
  size_t routine_count() const { return routines_.size(); }
  size_t invoke_count() const { return invokes_.size(); }  // delayed calls pending, repeating ones included

 private:
  // Reached through GameObject and Component (set_active, add_component,
  // set_enabled, invoke, start_routine, ...), never called directly.
  friend class GameObject;
  friend class Component;
  void on_component_attached(Component* c);
  void set_object_active(GameObject* o, bool on);
  void set_component_enabled(Component* c, bool on);
  RoutineId start_routine(Component* owner, Routine r);
  void stop_routine(RoutineId id);
  void stop_routines_of(const Component* owner);
  void add_invoke(Component* c, std::string_view method, float seconds, float period);
  void cancel_invoke(const Component* c, std::string_view method);  // empty: all
  bool is_invoking(const Component* c, std::string_view method) const;

  struct ObjectSlot {
    std::unique_ptr<GameObject> obj;
    uint32_t generation = 1;
  };
  struct ComponentSlot {
    std::unique_ptr<Component> comp;
    uint32_t generation = 1;
  };
  struct RoutineSlot {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
    bool running = false;         // inside its own resumption: stopping waits until it suspends
    bool stop_requested = false;
  };
  struct Invoke {
    Component* owner;
    const MethodEntry* method;
    double due;
    float period;  // < 0: once
    bool cancelled;
  };
  struct SystemSlot {
    std::type_index type;
    std::unique_ptr<System> ptr;
  };

  // A lookup by type used to cast every component of the World; with a
  // level's two thousand, asked several times a frame (interface, bot),
  // that was a third of a headless frame. So the components of each type
  // asked for are listed once (in creation order, whatever their state) and
  // kept until a component is added or freed; lookups filter that short
  // list. The lists live in storage sized when the World is made: past it,
  // lookups walk as before.
  struct TypeItem {
    Component* component;
    void* cast;  // the component as the type asked for
  };
  struct TypeEntry {
    const std::type_info* type;
    uint32_t begin, count;
    bool walk;  // too many to list
  };
  using CastFn = void* (*)(Component*);
  template <class T>
  static void* cast_to(Component* c) {
    return component_cast<T>(c);
  }
  // nullptr or walk: no room to list the type; walk instead.
  const TypeEntry* type_entry(const std::type_info& type, CastFn cast) const;
  static constexpr size_t kTypeEntries = 32, kTypeItems = 4096;
  mutable std::vector<TypeEntry> type_entries_;
  mutable std::vector<TypeItem> type_items_;
  mutable uint64_t type_lists_serial_ = 0;  // component_serial_ they were made under
  uint64_t component_serial_ = 1;           // rises when a component is added or freed
  // Look-ups by name and by tag: the objects that carry each name or tag
  // asked for, in creation order, kept while no object is made or freed and
  // no name or tag changes; only activity is checked at each look-up.
  // Storage is sized when the World is made, so a look-up never allocates;
  // a key too long for an entry, or no room left, means a walk as before.
  struct NamedEntry {
    bool tag = false;
    uint8_t length = 0;
    char key[30] = {};
    uint32_t begin = 0, count = 0;
    uint64_t serial = 0;  // names_serial_ it was listed under
  };
  static constexpr size_t kNamedEntries = 32, kNamedItems = 2048;
  struct NamedList {
    GameObject* const* begin;
    GameObject* const* end;
  };
  // False: no room to list it; walk instead.
  bool named(bool tag, std::string_view key, NamedList& out) const;
  // The listed objects, or every object when there is no room to list them.
  NamedList candidates(bool tag, std::string_view key) const;
  mutable std::vector<NamedEntry> named_entries_;
  mutable std::vector<GameObject*> named_items_;
  mutable uint64_t named_items_serial_ = 0;  // names_serial_ the items were listed under

  GameObject* new_object(std::string name, GameObject* parent, bool as_template);
  void wake_tree(GameObject* o);   // awake + on_enable for what is active, parents first
  void enable_tree(GameObject* o);
  void disable_tree(GameObject* o);
  void refresh_hierarchy(GameObject* o, bool parent_active, std::vector<GameObject*>& became_active,
                         std::vector<GameObject*>& became_inactive);
  void wake_component(Component* c);
  void disable_component(Component* c);
  // The components of type T that pass `keep`, in creation order: from the
  // kept type list when there is one, else by a walk.
  template <class T, class Keep>
  void collect_of_type(std::vector<T*>& out, Keep keep) const {
    if (const TypeEntry* e = type_entry(typeid(T), &cast_to<T>); e && !e->walk) {
      for (uint32_t i = e->begin; i < e->begin + e->count; ++i)
        if (keep(type_items_[i].component)) out.push_back(static_cast<T*>(type_items_[i].cast));
      return;
    }
    for (Component* c : components_in_order_)
      if (keep(c))
        if (auto* t = component_cast<T>(c)) out.push_back(t);
  }
  bool live_in_scene(const Component* c) const;
  // Woken into the scene and no template (not set by activity or destroy).
  static bool in_scene(const Component* c) { return c->owner_->in_scene_ && !c->owner_->template_ && !c->owner_->dead_; }
  bool live_in_scene(const GameObject* o) const;
  void run_starts();
  void run_phase(uint32_t phase);
  void run_invokes();
  void run_routines();
  void flush_destroys();
  void destroy_now(GameObject* o);
  void destroy_component_now(Component* c);
  bool switch_scene(const std::string& name);  // false: not switched
  void build_scene(const std::string& name);
  void compact_lists();
  using HandleMap = std::vector<std::pair<Handle, Handle>>;
  GameObject* clone_tree(const GameObject& src, GameObject* parent, HandleMap& objects, HandleMap& components,
                         std::vector<Component*>& new_components);

  static World* current_;

  std::vector<ObjectSlot> objects_;
  std::vector<uint32_t> free_objects_;
  std::vector<ComponentSlot> components_;
  std::vector<uint32_t> free_components_;
  std::vector<GameObject*> objects_in_order_;
  uint64_t names_serial_ = 1;
  std::vector<Component*> components_in_order_;
  // Per phase (update, late_update, fixed_update), the components between
  // on_enable and on_disable, in the order of their first wake: the phases
  // walk these, not every component that sits switched off in a pool. One
  // switched off stays listed, skipped, until its phase has run (so one
  // switched off and on again keeps its place); one switched on is put in
  // its place, and a walk in progress steps past it when that place is
  // behind the walk, as a walk over every woken component would.
  static constexpr uint8_t kRunPhases = kPhaseUpdate | kPhaseLateUpdate | kPhaseFixedUpdate;
  static constexpr int run_list_index(uint32_t phase) {
    return phase == kPhaseUpdate ? 0 : phase == kPhaseLateUpdate ? 1 : 2;
  }
  void list_for_phases(Component* c);
  void prune_run_list(int k, bool destroyed_only);
  std::vector<Component*> run_lists_[3];
  std::ptrdiff_t walk_at_[3] = {-1, -1, -1};  // the walk in progress; -1: none
  uint8_t unlisting_ = 0;                     // phase bits whose lists hold switched-off components
  uint64_t wakes_ = 0;
  // Pooled and switched-off components wait for their start for a long
  // time, and only an enable can make one ready: so the starts look only at
  // the woken, unstarted components enabled since the last look, not at
  // every one that waits. Each carries the key that orders the starts: its
  // creation order, or for one woken while the starts run, a place after
  // all of those in the order it woke (see run_starts).
  struct StartCandidate {
    Component* c;  // null once destroyed while the starts run
    uint64_t key;
  };
  static constexpr uint64_t kLateStart = uint64_t{1} << 63;
  void note_enabled(Component* c);
  std::vector<StartCandidate> ready_;     // for the next run_starts
  std::vector<StartCandidate> starting_;  // the run in progress, by key
  std::vector<StartCandidate> woken_in_starts_;
  size_t starting_at_ = 0;
  bool in_starts_ = false;
  uint64_t late_wakes_ = 0;
  std::vector<GameObject*> pending_destroy_objects_;
  std::vector<Component*> pending_destroy_components_;
  std::vector<RoutineSlot> routines_;
  std::vector<Invoke> invokes_;
  // No delayed call is due before this game time (a bound, kept low), and
  // none was cancelled since the last pass: most frames skip the pass.
  double invokes_due_ = 0;
  bool invokes_cancelled_ = false;
  std::vector<SystemSlot> systems_;

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
    SceneCheck check;
  };
  std::vector<SceneEntry> scenes_;
  std::string active_scene_;
  int scene_serial_ = 1;
  std::string pending_scene_;
  bool scene_switch_pending_ = false;
  std::shared_ptr<AsyncLoad> async_;

  Time time_;
  bool paused_ = false;
  FrameTimings* timings_ = nullptr;
  double physics_accumulator_ = 0;
  Random random_;
  Random ads_random_{2};
  uint64_t order_counter_ = 0;
  RoutineId next_routine_id_ = 1;
  int building_ = 0;
  bool structural_change_ = false;
};

// Shorthands against the current World.
inline World& world() { return *World::current(); }
inline const Time& game_time() { return World::current()->time(); }

}  // namespace platform
