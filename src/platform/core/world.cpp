// The World's construction and teardown, lookups, messages and the frame.
// Objects and slots, lifecycle walks, the scheduler and scenes have their
// own world_*.cpp files.
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world_scratch.h"

namespace platform {

// Runs one World's life, from reserved storage to teardown, and the frame loop that drives
// components and systems. Look-ups by tag, name or type go through cached lists of raw pointers.
// Two serials guard these lists: a moved serial makes them stale, and the next look-up lists
// afresh. A full cache falls back to walking every object or component, so callers test each entry
// again. step() moves the clock, then runs starts, fixed steps, updates, delayed calls, routines
// and late updates. Destroys and a scene switch come last, when no phase is walking the lists.
World* World::current_ = nullptr;

namespace detail {
// Gives null when no World is current, so a handle outliving its World resolves to nothing.
GameObject* resolve_object(Handle h) { return World::current() ? World::current()->object_at(h) : nullptr; }
Component* resolve_component(Handle h) { return World::current() ? World::current()->component_at(h) : nullptr; }
Handle handle_of(const GameObject* o) { return o->handle(); }
Handle handle_of(const Component* c) { return c->handle(); }
ScratchStack g_scratch;
}  // namespace detail

World::World() {
  current_ = this;
  // A new game starts from the launch values of every class's statics.
  reset_registered_statics();
  objects_.reserve(1024);
  components_.reserve(2048);
  for (auto& l : run_lists_) l.reserve(1024);
  routines_.reserve(64);
  invokes_.reserve(64);
  // These capacities are hard limits: the look-ups stop at capacity() instead of growing, so
  // pointers handed out into these vectors are not moved by a reallocation.
  type_entries_.reserve(kTypeEntries);
  type_items_.reserve(kTypeItems);
  named_entries_.reserve(kNamedEntries);
  named_items_.reserve(kNamedItems);
}

World::~World() {
  // Another World may have become current since; handles read during the teardown must resolve
  // against this one.
  make_current();
  // Tear down everything, children first, so components can still read their objects.
  std::vector<GameObject*> all;
  // Only roots are gathered, since destroying a root takes its children along. The separate list
  // keeps this walk independent of what the destruction does to objects_in_order_.
  for (GameObject* o : objects_in_order_)
    if (!o->parent_ && !o->dead_) all.push_back(o);
  for (GameObject* o : all) destroy_now(o);
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  invokes_.clear();
  systems_.clear();
  objects_in_order_.clear();
  // The name and tag lists hold raw object pointers, so their serial has to move once the objects
  // go.
  ++names_serial_;
  components_in_order_.clear();
  components_.clear();
  objects_.clear();
  // A World that was current earlier is not put back: current() stays null until one calls
  // make_current(), as step() does.
  if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------- lookups

const World::TypeEntry* World::type_entry(const std::type_info& type, CastFn cast) const {
  // One added or freed component drops the lists of every type together, because they share
  // type_items_. The serials start at 0 and 1, so the first look-up also passes here.
  if (type_lists_serial_ != component_serial_) {
    type_entries_.clear();
    type_items_.clear();
    type_lists_serial_ = component_serial_;
  }
  // The same type_info object first: a full comparison compares names.
  for (const TypeEntry& e : type_entries_)
    if (e.type == &type) return &e;
  // One type can have several type_info objects, for instance across shared libraries, so a
  // pointer miss is not yet proof that the type is unlisted.
  for (const TypeEntry& e : type_entries_)
    if (*e.type == type) return &e;
  if (type_entries_.size() == type_entries_.capacity()) return nullptr;
  const auto begin = static_cast<uint32_t>(type_items_.size());
  for (Component* c : components_in_order_) {
    if (void* t = cast(c)) {
      if (type_items_.size() == type_items_.capacity()) {
        // Drops the partial list, giving its room back to smaller types, and records a walk entry
        // so that later look-ups don't try to list this type again under the same serial.
        type_items_.resize(begin);
        type_entries_.push_back({&type, begin, 0, true});
        return &type_entries_.back();
      }
      type_items_.push_back({c, t});
    }
  }
  // A type without components gets count 0 and walk false, a valid answer of "none" that saves the
  // walk.
  type_entries_.push_back({&type, begin, static_cast<uint32_t>(type_items_.size()) - begin, false});
  return &type_entries_.back();
}

bool World::named(bool tag, std::string_view key, NamedList& out) const {
  if (key.size() > sizeof(NamedEntry::key)) return false;
  if (named_items_serial_ != names_serial_) {
    // Every list is stale after a change: start the items afresh.
    named_items_.clear();
    named_items_serial_ = names_serial_;
  }
  // Entries outlive a serial change: they keep their key and only their item range is made anew.
  // Tags and names share the table, so the flag is part of the match.
  NamedEntry* entry = nullptr;
  for (NamedEntry& e : named_entries_)
    if (e.tag == tag && std::string_view(e.key, e.length) == key) {
      entry = &e;
      break;
    }
  if (!entry) {
    if (named_entries_.size() >= kNamedEntries) return false;
    entry = &named_entries_.emplace_back();
    entry->tag = tag;
    entry->length = static_cast<uint8_t>(key.size());
    std::copy(key.begin(), key.end(), entry->key);
  }
  // A new entry has serial 0 while names_serial_ starts at 1, so it is always filled here before
  // use.
  if (entry->serial != names_serial_) {
    const size_t begin = named_items_.size();
    for (GameObject* o : objects_in_order_) {
      if (o->dead_ || (tag ? o->tag_ : o->name_) != key) continue;
      if (named_items_.size() == named_items_.capacity()) {
        // The entry's serial is left as it was, so the dropped partial list can't pass for a
        // complete one.
        named_items_.resize(begin);
        return false;
      }
      named_items_.push_back(o);
    }
    entry->begin = static_cast<uint32_t>(begin);
    entry->count = static_cast<uint32_t>(named_items_.size() - begin);
    entry->serial = names_serial_;
  }
  out.begin = named_items_.data() + entry->begin;
  out.end = out.begin + entry->count;
  return true;
}

World::NamedList World::candidates(bool tag, std::string_view key) const {
  NamedList l{};
  if (!named(tag, key, l)) {
    // This range is unfiltered, so each caller must compare the tag or name itself as well as the
    // object's state.
    l.begin = objects_in_order_.data();
    l.end = l.begin + objects_in_order_.size();
  }
  return l;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  const NamedList l = candidates(true, tag);
  for (GameObject* const* it = l.begin; it != l.end; ++it)
    if (GameObject* o = *it; live_in_scene(o) && o->active_in_hierarchy_ && o->tag_ == tag) return o;
  return nullptr;
}

void World::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  const NamedList l = candidates(true, tag);
  for (GameObject* const* it = l.begin; it != l.end; ++it)
    if (GameObject* o = *it; live_in_scene(o) && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o);
}

void World::scene_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  const NamedList l = candidates(true, tag);
  for (GameObject* const* it = l.begin; it != l.end; ++it)
    if (GameObject* o = *it; o->in_scene_ && !o->template_ && !o->dead_ && o->tag_ == tag) out.push_back(o);
}

void World::scene_objects_named(std::string_view name, std::vector<GameObject*>& out) const {
  const NamedList l = candidates(false, name);
  for (GameObject* const* it = l.begin; it != l.end; ++it)
    if (GameObject* o = *it; o->in_scene_ && !o->template_ && !o->dead_ && o->name_ == name) out.push_back(o);
}

GameObject* World::find(std::string_view name) const {
  const NamedList l = candidates(false, name);
  for (GameObject* const* it = l.begin; it != l.end; ++it)
    if (GameObject* o = *it; live_in_scene(o) && o->active_in_hierarchy_ && o->name_ == name) return o;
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

// ---------------------------------------------------------------- messages

int World::send_message(GameObject* obj, std::string_view name, const Value& arg, bool required) {
  int answered = 0;
  if (obj && live_in_scene(obj) && obj->active_in_hierarchy_) {
    // The count is taken up front so components added by a handler don't get this message; the
    // second bound covers a list that shrank meanwhile.
    size_t n = obj->components_.size();
    for (size_t i = 0; i < n && i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i];
      if (c->destroyed_) continue;
      const MethodEntry* m = c->methods().find(name, arg);
      if (!m) continue;
      if (!m->call(c, arg)) {
        log_error(std::string("Message \"") + std::string(name) + "\" to " + c->type_name() + " on \"" +
                  obj->path() + "\" has a " + to_string(arg.kind) + " argument; the method takes " +
                  to_string(m->arg));
        // A mismatch does not count as an answer: a required message whose only taker refuses the
        // argument logs this error and the "no receiver" one.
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
  // Unlike send_message, this doesn't ask whether the object is active; only a null or destroyed
  // component is turned away.
  if (!c || c->destroyed_) return false;
  const MethodEntry* m = c->methods().find(name, arg);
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

// ---------------------------------------------------------------- frame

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
    // For a system at index 16 or above no lap is taken, so last_ stays put and its time goes into
    // the next lap that is recorded.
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

void World::set_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Walked by index because a hook may call World::system<T>(), which can append to systems_ and
  // would invalidate iterators.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->pause_changed(*this, paused);
}

void World::step(float real_dt) {
  make_current();
  if (paused_) {
    time_.paused_time += real_dt;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->paused_frame(*this);
    return;
  }
  PhaseClock clock(timings_);
  if (timings_) timings_->frames++;
  MainThreadQueue::instance().drain();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].ptr->begin_frame(*this);
  clock.lap(&FrameTimings::begin_frame);

  time_.frame_count++;
  time_.unscaled_delta_time = real_dt;
  time_.unscaled_time += real_dt;
  // Only game time is scaled: a real_dt of 0.02 at scale 0.5 adds 0.02 to unscaled_time and 0.01
  // to time. The begin_frame hooks above still saw the previous frame's values.
  time_.delta_time = real_dt * time_.time_scale;
  time_.time += time_.delta_time;

  run_starts();
  clock.lap(&FrameTimings::starts);

  // Physics steps due for the game time that passed; a long stall drops the backlog.
  physics_accumulator_ += time_.delta_time;
  int steps = 0;
  const float fixed = time_.fixed_delta_time;
  // The small tolerance lets a step run when rounding leaves the sum a hair short. With 0.05
  // accumulated and a step of 0.02, two steps run and 0.01 carries over. A step length of zero or
  // less would never use up the sum, so it runs none.
  while (fixed > 0 && physics_accumulator_ + 1e-7 >= fixed) {
    // Eight steps run at most. With 0.2 accumulated and a step of 0.02, eight use 0.16 and the
    // ninth pass discards the remaining 0.04.
    if (++steps > 8) {
      physics_accumulator_ = 0;
      break;
    }
    if (timings_) timings_->physics_steps++;
    // Code run inside the step reads delta_time as the fixed step; the frame's own value must be
    // back before the update phase.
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
    // From 0, progress goes 0.3, 0.6, 0.9 over three frames, and the fourth requests the switch.
    // Without allow_activation it rests at 0.9.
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
    // The flag and name are taken before switching, so clearing them cannot wipe out a load
    // requested while the switch runs.
    scene_switch_pending_ = false;
    std::string name = std::move(pending_scene_);
    const bool switched = switch_scene(name);
    // The name test keeps an async load going when a different scene was switched to. Resetting
    // drops only the World's share; a caller holding the AsyncLoad can still read done and failed.
    if (async_ && async_->scene == name) {
      if (switched)
        async_->progress = 1;
      else
        async_->failed = true;
      async_->done = true;
      async_.reset();
    }
  }
  clock.lap(&FrameTimings::end_of_frame);
}

}  // namespace platform
