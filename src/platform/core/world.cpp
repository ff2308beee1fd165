#include "platform/core/world.h"

#include <algorithm>
#include <chrono>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace platform {

World* World::current_ = nullptr;

namespace detail {
GameObject* resolve_object(Handle h) { return World::current() ? World::current()->object_at(h) : nullptr; }
Component* resolve_component(Handle h) { return World::current() ? World::current()->component_at(h) : nullptr; }
Handle handle_of(const GameObject* o) { return o->handle(); }
Handle handle_of(const Component* c) { return c->handle_; }
}  // namespace detail

// Small stack of scratch lists so activation walks (which may nest through
// callbacks) reuse memory instead of allocating on every set_active.
namespace {
struct ScratchStack {
  std::vector<std::unique_ptr<std::vector<GameObject*>>> lists;
  size_t depth = 0;
  std::vector<GameObject*>& acquire() {
    if (depth == lists.size()) lists.push_back(std::make_unique<std::vector<GameObject*>>());
    auto& l = *lists[depth++];
    l.clear();
    return l;
  }
  void release() { --depth; }
};
ScratchStack g_scratch;

struct ScratchGuard {
  std::vector<GameObject*>& a = g_scratch.acquire();
  std::vector<GameObject*>& b = g_scratch.acquire();
  ~ScratchGuard() {
    g_scratch.release();
    g_scratch.release();
  }
};
}  // namespace

World::World() {
  current_ = this;
  // A new game starts from the launch values of every class's statics.
  reset_registered_statics();
  objects_.reserve(1024);
  components_.reserve(2048);
  for (auto& l : phase_lists_) l.reserve(1024);
  routines_.reserve(64);
  invokes_.reserve(64);
  type_entries_.reserve(kTypeEntries);
  type_items_.reserve(kTypeItems);
}

World::~World() {
  make_current();
  // Tear down everything, children first, so components can still read their objects.
  std::vector<GameObject*> all;
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && !o->dead_) all.push_back(o);
  for (GameObject* o : all) destroy_now(o);
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  systems_.clear();
  objects_in_order_.clear();
  components_in_order_.clear();
  components_.clear();
  objects_.clear();
  if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* World::new_object(std::string name, GameObject* parent, bool as_template) {
  uint32_t idx;
  if (!free_objects_.empty()) {
    idx = free_objects_.back();
    free_objects_.pop_back();
  } else {
    idx = static_cast<uint32_t>(objects_.size());
    objects_.push_back({});
  }
  auto& slot = objects_[idx];
  slot.obj.reset(new GameObject(this, std::move(name)));
  GameObject* o = slot.obj.get();
  o->handle_ = {idx + 1, slot.generation};
  o->order_ = ++order_counter_;
  o->template_ = as_template || (parent && parent->template_);
  o->scene_ = parent ? parent->scene_ : scene_serial_;
  o->parent_ = parent;
  if (parent) parent->children_.push_back(o);
  objects_in_order_.push_back(o);
  return o;
}

GameObject* World::create_object(std::string name, GameObject* parent) {
  GameObject* o = new_object(std::move(name), parent, false);
  if (!o->template_ && !building_ && (!parent || parent->in_scene_)) wake_tree(o);
  return o;
}

GameObject* World::create_template(std::string name) { return new_object(std::move(name), nullptr, true); }

void World::keep_alive(GameObject* obj) {
  if (!obj) return;
  if (obj->parent_) {
    log_warning("keep_alive: \"" + obj->path() + "\" is not a root object; keeping its root instead");
    while (obj->parent_) obj = obj->parent_;
  }
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = 0;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
}

GameObject* World::clone_tree(const GameObject& src, GameObject* parent, HandleMap& objects, HandleMap& comps,
                              std::vector<Component*>& copies) {
  GameObject* o = new_object(src.name_, parent, false);
  o->tag_ = src.tag_;
  o->active_self_ = src.active_self_;
  o->transform_.local_position_ = src.transform_.local_position_;
  o->transform_.local_rotation_ = src.transform_.local_rotation_;
  o->transform_.local_scale_ = src.transform_.local_scale_;
  objects.push_back({src.handle_, o->handle_});
  ++building_;  // attach without waking; the whole copy wakes once remapped
  for (Component* c : src.components_) {
    if (c->destroyed_) continue;
    Component* copy = o->add_component_instance(c->clone());
    comps.push_back({c->handle_, copy->handle_});
    copies.push_back(copy);
  }
  --building_;
  for (GameObject* child : src.children_)
    if (!child->destroyed()) clone_tree(*child, o, objects, comps, copies);
  return o;
}

namespace {
// Points references into the copied hierarchy at the copies.
class RemapFields : public Fields {
 public:
  RemapFields(const std::vector<std::pair<Handle, Handle>>& objects,
              const std::vector<std::pair<Handle, Handle>>& comps)
      : objects_(objects), comps_(comps) {}
  void ref(std::string_view, Handle& h, bool is_object) override {
    if (h.empty()) return;
    for (const auto& [from, to] : is_object ? objects_ : comps_)
      if (from == h) {
        h = to;
        return;
      }
  }

 private:
  const std::vector<std::pair<Handle, Handle>>& objects_;
  const std::vector<std::pair<Handle, Handle>>& comps_;
};
}  // namespace

GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
  HandleMap objects, comps;
  std::vector<Component*> copies;
  GameObject* root = clone_tree(original, parent, objects, comps, copies);
  RemapFields remap(objects, comps);
  for (Component* c : copies) c->reflect(remap);
  int scene = parent ? parent->scene_ : scene_serial_;
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
  if (!building_ && (!parent || parent->in_scene_)) wake_tree(root);
  return root;
}

GameObject* World::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  // Place before waking so awake and on_enable see the final transform.
  ++building_;
  GameObject* root = instantiate(original, parent);
  --building_;
  root->transform_.set_position(position);
  root->transform_.set_rotation(rotation);
  if (!building_ && (!parent || parent->in_scene_)) wake_tree(root);
  return root;
}

void World::destroy(GameObject* obj) {
  if (!obj || obj->destroy_pending_ || obj->dead_) return;
  pending_destroy_objects_.push_back(obj);
  // The children go with it: lookups skip the whole tree from now on.
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(obj);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroy_pending_ = true;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
}

void World::destroy(Component* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  pending_destroy_components_.push_back(c);
}

// ---------------------------------------------------------------- lifecycle

void World::wake_component(Component* c) {
  GameObject* o = c->owner_;
  if (!c->awoken_) {
    c->awoken_ = true;
    uint32_t ph = c->phases();
    if (ph & kPhaseUpdate) phase_lists_[0].push_back(c);
    if (ph & kPhaseLateUpdate) phase_lists_[1].push_back(c);
    if (ph & kPhaseFixedUpdate) phase_lists_[2].push_back(c);
    if (!pending_starts_.empty() && pending_starts_.back()->order_ > c->order_) pending_sorted_ = false;
    pending_starts_.push_back(c);
    c->awake();
  }
  if (c->enabled_ && !c->enabled_called_ && !c->destroyed_ && o->active_in_hierarchy_ && !o->dead_) {
    c->enabled_called_ = true;
    ++enable_count_;
    c->on_enable();
  }
}

void World::disable_component(Component* c) {
  if (c->enabled_called_) {
    c->enabled_called_ = false;
    c->on_disable();
  }
}

void World::refresh_hierarchy(GameObject* o, bool parent_active, std::vector<GameObject*>& became_active,
                              std::vector<GameObject*>& became_inactive) {
  bool now = parent_active && o->active_self_ && !o->destroy_pending_;
  if (now == o->active_in_hierarchy_) return;
  o->active_in_hierarchy_ = now;
  (now ? became_active : became_inactive).push_back(o);
  for (GameObject* c : o->children_) refresh_hierarchy(c, now, became_active, became_inactive);
}

void World::wake_tree(GameObject* root) {
  // Mark the whole tree as part of the scene first, then activate top-down.
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->in_scene_ = true;
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  g_scratch.release();
  bool parent_active = !root->parent_ || root->parent_->active_in_hierarchy_;
  ScratchGuard g;
  refresh_hierarchy(root, parent_active, g.a, g.b);
  for (size_t i = 0; i < g.a.size(); ++i) {
    GameObject* o = g.a[i];
    for (size_t k = 0; k < o->components_.size(); ++k) {
      if (!o->active_in_hierarchy_) break;
      wake_component(o->components_[k]);
    }
  }
}

void World::set_object_active(GameObject* o, bool on) {
  o->active_self_ = on;
  if (!o->in_scene_ || o->dead_) return;  // templates and objects still being built only keep the flag
  bool parent_active = !o->parent_ || o->parent_->active_in_hierarchy_;
  ScratchGuard g;
  refresh_hierarchy(o, parent_active, g.a, g.b);
  // Children first on the way down, so a parent's on_disable sees its children already off.
  for (size_t i = g.b.size(); i-- > 0;) {
    GameObject* x = g.b[i];
    for (Component* c : x->components_) {
      stop_routines_of(c);
      disable_component(c);
    }
  }
  for (size_t i = 0; i < g.a.size(); ++i) {
    GameObject* x = g.a[i];
    for (size_t k = 0; k < x->components_.size(); ++k) {
      if (!x->active_in_hierarchy_) break;
      wake_component(x->components_[k]);
    }
  }
}

void World::set_component_enabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  GameObject* o = c->owner_;
  if (!o->in_scene_ || !o->active_in_hierarchy_ || c->destroyed_) return;
  if (on)
    wake_component(c);
  else
    disable_component(c);
}

void World::on_component_attached(Component* c) {
  uint32_t idx;
  if (!free_components_.empty()) {
    idx = free_components_.back();
    free_components_.pop_back();
  } else {
    idx = static_cast<uint32_t>(components_.size());
    components_.push_back({});
  }
  auto& slot = components_[idx];
  slot.comp.reset(c);
  c->handle_ = {idx + 1, slot.generation};
  c->order_ = ++order_counter_;
  components_in_order_.push_back(c);
  ++component_serial_;
  GameObject* o = c->owner_;
  if (!building_ && o->in_scene_ && o->active_in_hierarchy_) wake_component(c);
}

bool World::live_in_scene(const GameObject* o) const {
  return o->in_scene_ && !o->template_ && !o->destroy_pending_ && !o->dead_;
}

bool World::live_in_scene(const Component* c) const {
  const GameObject* o = c->owner_;
  return !c->destroyed_ && live_in_scene(o) && o->active_in_hierarchy_;
}

// ---------------------------------------------------------------- lookups

const World::TypeEntry* World::type_entry(const std::type_info& type, CastFn cast) const {
  if (type_lists_serial_ != component_serial_) {
    type_entries_.clear();
    type_items_.clear();
    type_lists_serial_ = component_serial_;
  }
  for (const TypeEntry& e : type_entries_)
    if (*e.type == type) return &e;
  if (type_entries_.size() == type_entries_.capacity()) return nullptr;
  const auto begin = static_cast<uint32_t>(type_items_.size());
  for (Component* c : components_in_order_) {
    if (void* t = cast(c)) {
      if (type_items_.size() == type_items_.capacity()) {
        type_items_.resize(begin);
        type_entries_.push_back({&type, begin, 0, true});
        return &type_entries_.back();
      }
      type_items_.push_back({c, t});
    }
  }
  type_entries_.push_back({&type, begin, static_cast<uint32_t>(type_items_.size()) - begin, false});
  return &type_entries_.back();
}

GameObject* World::find_with_tag(std::string_view tag) const {
  for (GameObject* o : objects_in_order_)
    if (live_in_scene(o) && o->active_in_hierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

void World::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (GameObject* o : objects_in_order_)
    if (live_in_scene(o) && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o);
}

GameObject* World::find(std::string_view name) const {
  for (GameObject* o : objects_in_order_)
    if (live_in_scene(o) && o->active_in_hierarchy_ && o->name_ == name) return o;
  return nullptr;
}

void World::roots(std::vector<GameObject*>& out) const {
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && live_in_scene(o)) out.push_back(o);
}

void World::built_roots(std::vector<GameObject*>& out, bool templates) const {
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && o->template_ == templates && !o->dead_ && !o->destroy_pending_) out.push_back(o);
}

GameObject* World::object_at(Handle h) const {
  if (h.empty() || h.index - 1 >= objects_.size()) return nullptr;
  const auto& s = objects_[h.index - 1];
  if (s.generation != h.generation || !s.obj || s.obj->dead_) return nullptr;
  return s.obj.get();
}

Component* World::component_at(Handle h) const {
  if (h.empty() || h.index - 1 >= components_.size()) return nullptr;
  const auto& s = components_[h.index - 1];
  if (s.generation != h.generation || !s.comp) return nullptr;
  Component* c = s.comp.get();
  if (c->owner_ && c->owner_->dead_) return nullptr;
  return c;
}

size_t World::live_object_count() const {
  return std::count_if(objects_in_order_.begin(), objects_in_order_.end(), [](GameObject* o) { return !o->dead_; });
}
size_t World::live_component_count() const { return components_in_order_.size(); }

// ---------------------------------------------------------------- messages

int World::send_message(GameObject* obj, std::string_view name, const Value& arg, bool required) {
  int answered = 0;
  if (obj && live_in_scene(obj) && obj->active_in_hierarchy_) {
    size_t n = obj->components_.size();
    for (size_t i = 0; i < n && i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i];
      if (c->destroyed_) continue;
      const MethodEntry* m = c->methods().find(name);
      if (!m) continue;
      if (!m->call(c, arg)) {
        log_error(std::string("Message \"") + std::string(name) + "\" to " + c->type_name() + " on \"" +
                  obj->path() + "\" has a " + to_string(arg.kind) + " argument; the method takes " +
                  to_string(m->arg));
        continue;
      }
      ++answered;
    }
  }
  if (answered == 0 && required)
    log_error(std::string("Message \"") + std::string(name) + "\" has no receiver on \"" +
              (obj ? obj->path() : std::string("(none)")) + "\"");
  return answered;
}

bool World::call_method(Component* c, std::string_view name, const Value& arg) {
  if (!c || c->destroyed_) return false;
  const MethodEntry* m = c->methods().find(name);
  if (!m) {
    log_error(std::string(c->type_name()) + " has no method \"" + std::string(name) + "\"");
    return false;
  }
  if (!m->call(c, arg)) {
    log_error(std::string(c->type_name()) + "." + std::string(name) + " takes " + to_string(m->arg) + ", not " +
              to_string(arg.kind));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- delayed calls

void World::add_invoke(Component* c, std::string_view method, float seconds, float period) {
  const MethodEntry* m = c->methods().find(method);
  if (!m) {
    log_error(std::string("Delayed call: ") + c->type_name() + " has no method \"" + std::string(method) + "\"");
    return;
  }
  invokes_.push_back({c, m, time_.time + std::max(0.0f, seconds), period, false});
}

void World::cancel_invoke(const Component* c, std::string_view method) {
  for (auto& iv : invokes_)
    if (iv.owner == c && (method.empty() || iv.method->name == method)) iv.cancelled = true;
}

bool World::is_invoking(const Component* c, std::string_view method) const {
  for (const auto& iv : invokes_)
    if (!iv.cancelled && iv.owner == c && (method.empty() || iv.method->name == method)) return true;
  return false;
}

void World::run_invokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    Invoke& iv = invokes_[i];
    if (iv.cancelled) continue;
    if (iv.owner->destroyed_) {
      iv.cancelled = true;
      continue;
    }
    if (time_.time < iv.due) continue;
    Component* owner = iv.owner;
    const MethodEntry* m = iv.method;
    if (iv.period >= 0)
      iv.due += std::max(iv.period, 1e-4f);
    else
      iv.cancelled = true;
    m->call(owner, Value{});  // may add invokes: iv is not used after this
  }
  std::erase_if(invokes_, [](const Invoke& iv) { return iv.cancelled; });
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

// ---------------------------------------------------------------- frame

void World::run_starts() {
  // A component can only become ready to start by being enabled.
  if (pending_starts_.empty() || starts_looked_at_ == enable_count_) return;
  starts_looked_at_ = enable_count_;
  if (!pending_sorted_)
    std::sort(pending_starts_.begin(), pending_starts_.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
  pending_sorted_ = true;
  for (size_t i = 0; i < pending_starts_.size(); ++i) {
    Component* c = pending_starts_[i];
    if (c->destroyed_ || c->started_ || !c->is_active_and_enabled()) continue;
    c->started_ = true;
    c->start();
  }
  std::erase_if(pending_starts_, [](const Component* c) { return c->destroyed_ || c->started_; });
}

void World::run_phase(uint32_t phase) {
  auto& list = phase_lists_[phase == kPhaseUpdate ? 0 : phase == kPhaseLateUpdate ? 1 : 2];
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->is_active_and_enabled()) continue;
    switch (phase) {
      case kPhaseUpdate: c->update(); break;
      case kPhaseLateUpdate: c->late_update(); break;
      default: c->fixed_update(); break;
    }
  }
}

namespace {
// Adds the time since the previous lap to one phase of FrameTimings. Inert
// (no clock read) when the World has no timings set.
class PhaseClock {
 public:
  explicit PhaseClock(FrameTimings* t) : t_(t) {
    if (t_) last_ = std::chrono::steady_clock::now();
  }
  void lap(double FrameTimings::*phase) {
    if (t_) t_->*phase += elapsed();
  }
  void lap_system(size_t i) {
    if (t_ && i < FrameTimings::kMaxSystems) t_->systems[i] += elapsed();
  }

 private:
  double elapsed() {
    auto now = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return s;
  }
  FrameTimings* t_;
  std::chrono::steady_clock::time_point last_;
};
}  // namespace

void World::step(float real_dt) {
  make_current();
  PhaseClock clock(timings_);
  if (timings_) timings_->frames++;
  MainThreadQueue::instance().drain();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->begin_frame(*this);
  clock.lap(&FrameTimings::begin_frame);

  time_.frame_count++;
  time_.unscaled_delta_time = real_dt;
  time_.unscaled_time += real_dt;
  time_.delta_time = real_dt * time_.time_scale;
  time_.time += time_.delta_time;

  run_starts();
  clock.lap(&FrameTimings::starts);

  // Physics steps due for the game time that passed; a long stall drops the backlog.
  physics_accumulator_ += time_.delta_time;
  int steps = 0;
  const float fixed = time_.fixed_delta_time;
  while (fixed > 0 && physics_accumulator_ + 1e-7 >= fixed) {
    if (++steps > 8) {
      physics_accumulator_ = 0;
      break;
    }
    if (timings_) timings_->physics_steps++;
    float frame_dt = time_.delta_time;
    time_.in_fixed_step = true;
    time_.delta_time = fixed;
    run_phase(kPhaseFixedUpdate);
    clock.lap(&FrameTimings::fixed_updates);
    for (size_t i = 0; i < systems_.size(); ++i) {
      systems_[i].ptr->physics_step(*this, fixed);
      clock.lap_system(i);
    }
    time_.fixed_time += fixed;
    time_.delta_time = frame_dt;
    time_.in_fixed_step = false;
    physics_accumulator_ -= fixed;
  }

  run_phase(kPhaseUpdate);
  clock.lap(&FrameTimings::updates);
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i].ptr->after_update(*this);
    clock.lap_system(i);
  }
  run_invokes();
  run_routines();
  clock.lap(&FrameTimings::calls);
  run_phase(kPhaseLateUpdate);
  clock.lap(&FrameTimings::late_updates);
  for (size_t i = 0; i < systems_.size(); ++i) {
    systems_[i].ptr->end_frame(*this);
    clock.lap_system(i);
  }

  if (async_ && !async_->done) {
    if (async_->progress >= 0.9f && async_->allow_activation) {
      pending_scene_ = async_->scene;
      scene_switch_pending_ = true;
    } else {
      async_->progress = std::min(0.9f, async_->progress + 0.3f);
    }
  }

  // Destruction waits for the very end of the frame so nothing that ran this
  // frame is pulled out from under a caller still holding a pointer.
  flush_destroys();
  if (scene_switch_pending_) {
    scene_switch_pending_ = false;
    std::string name = std::move(pending_scene_);
    switch_scene(name);
    if (async_ && async_->scene == name) {
      async_->progress = 1;
      async_->done = true;
      async_.reset();
    }
  }
  clock.lap(&FrameTimings::end_of_frame);
}

void World::destroy_component_now(Component* c) {
  GameObject* o = c->owner_;
  if (o->in_scene_ && o->active_in_hierarchy_) disable_component(c);
  stop_routines_of(c);
  cancel_invoke(c, {});
  if (c->awoken_) c->on_destroy();
  c->destroyed_ = true;
}

void World::destroy_now(GameObject* root) {
  // Off first (children before parents), then gone.
  std::vector<GameObject*>& order = g_scratch.acquire();
  std::vector<GameObject*>& stack = g_scratch.acquire();
  stack.push_back(root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (GameObject* c : o->children_) stack.push_back(c);
  }
  for (size_t i = order.size(); i-- > 0;) {
    GameObject* o = order[i];
    if (o->in_scene_ && o->active_in_hierarchy_)
      for (Component* c : o->components_) {
        stop_routines_of(c);
        disable_component(c);
      }
    o->active_in_hierarchy_ = false;
  }
  for (size_t i = order.size(); i-- > 0;) {
    GameObject* o = order[i];
    for (Component* c : o->components_) {
      stop_routines_of(c);
      cancel_invoke(c, {});
      if (c->awoken_ && !c->destroyed_) c->on_destroy();
      c->destroyed_ = true;
    }
    o->dead_ = true;
  }
  if (root->parent_) std::erase(root->parent_->children_, root);
  root->parent_ = nullptr;
  root->transform_.mark_changed();
  g_scratch.release();
  g_scratch.release();
  structural_change_ = true;
}

void World::flush_destroys() {
  // Callbacks may destroy more: loop until quiet.
  while (!pending_destroy_objects_.empty() || !pending_destroy_components_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pending_destroy_components_);
    for (Component* c : comps) {
      if (c->owner_->dead_) continue;
      c->destroyed_ = false;  // let the callbacks run once
      destroy_component_now(c);
      std::erase(c->owner_->components_, c);
      structural_change_ = true;
    }
    std::vector<GameObject*> objs;
    objs.swap(pending_destroy_objects_);
    for (GameObject* o : objs)
      if (!o->dead_) destroy_now(o);
  }
  if (structural_change_) compact_lists();
}

void World::compact_lists() {
  structural_change_ = false;
  auto dead_c = [](const Component* c) { return c->destroyed_; };
  for (auto& l : phase_lists_) std::erase_if(l, dead_c);
  std::erase_if(pending_starts_, dead_c);
  std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
  std::erase_if(invokes_, [](const Invoke& iv) { return iv.cancelled || iv.owner->destroyed_; });
  // Free the slots; generations rise so old handles read as empty.
  std::erase_if(components_in_order_, [this](Component* c) {
    if (!c->destroyed_) return false;
    uint32_t idx = c->handle_.index - 1;
    components_[idx].comp.reset();
    components_[idx].generation++;
    free_components_.push_back(idx);
    ++component_serial_;
    return true;
  });
  std::erase_if(objects_in_order_, [this](GameObject* o) {
    if (!o->dead_) return false;
    o->components_.clear();  // owned by the component slots, freed above
    uint32_t idx = o->handle_.index - 1;
    objects_[idx].obj.reset();
    objects_[idx].generation++;
    free_objects_.push_back(idx);
    return true;
  });
}

// ---------------------------------------------------------------- scenes

void World::register_scene(std::string name, SceneBuilder builder) {
  for (auto& s : scenes_)
    if (s.name == name) {
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back({std::move(name), std::move(builder)});
}

bool World::has_scene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == name; });
}

void World::load_scene(std::string_view name) {
  pending_scene_ = std::string(name);
  scene_switch_pending_ = true;
}

std::shared_ptr<AsyncLoad> World::load_scene_async(std::string_view name) {
  async_ = std::make_shared<AsyncLoad>();
  async_->scene = std::string(name);
  return async_;
}

void World::load_scene_now(std::string_view name) { switch_scene(std::string(name)); }

void World::switch_scene(const std::string& name) {
  const SceneEntry* entry = nullptr;
  for (auto& s : scenes_)
    if (s.name == name) entry = &s;
  if (!entry) {
    log_error("Scene \"" + name + "\" is not registered; staying in \"" + active_scene_ + "\"");
    return;
  }
  SceneBuilder builder = entry->builder;  // the builder may register scenes
  std::vector<GameObject*> old;
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && o->scene_ != 0 && !o->dead_) old.push_back(o);
  for (GameObject* o : old) destroy_now(o);
  flush_destroys();
  compact_lists();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->scene_unloaded(*this);

  ++scene_serial_;
  active_scene_ = name;
  ++building_;
  builder(*this);
  --building_;
  // Wake the new scene's roots in creation order.
  std::vector<GameObject*> roots_now;
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && !o->template_ && !o->in_scene_ && !o->dead_) roots_now.push_back(o);
  for (GameObject* o : roots_now) wake_tree(o);
}

}  // namespace platform
