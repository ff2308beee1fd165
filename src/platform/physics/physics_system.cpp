#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/physics/shape_contact.h"
#include "platform/physics/shape_raycast.h"

namespace platform {

namespace {

// In the running scene, active, and neither it nor a parent waiting to be destroyed.
bool in_play(const GameObject& o) {
  if (!o.active_in_hierarchy() || o.is_template()) return false;
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->destroyed()) return false;
  return true;
}

bool in_play(const Component& c) { return c.enabled() && !c.destroyed() && in_play(c.game_object()); }

// in_play(c), and while in play the change mark of its transform chain
// (Transform::chain_changes) and that of the parents alone (above), in one
// walk up the parents.
[[gnu::always_inline]] inline bool in_play_with_marks(const Component& c, uint64_t& mark, uint64_t& above) {
  if (!c.enabled() || c.destroyed()) return false;
  const GameObject& o = c.game_object();
  if (!o.active_in_hierarchy() || o.is_template() || o.destroyed()) return false;
  uint64_t m = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) {
    if (p->destroyed()) return false;
    m = std::max(m, p->transform().changes());
  }
  above = m;
  mark = std::max(m, o.transform().changes());
  return true;
}

[[gnu::always_inline]] inline bool in_play_with_mark(const Component& c, uint64_t& mark) {
  uint64_t above = 0;
  return in_play_with_marks(c, mark, above);
}

// Drops the part of v that points along -n (into the surface n faces away from).
void stop_into(Vec3& v, Vec3 n) {
  float vn = dot(v, n);
  if (vn < 0) v -= n * vn;
}

std::string vec_text(Vec3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}

}  // namespace

PhysicsSystem::PhysicsSystem() {
  colliders_.reserve(1024);
  active_.reserve(1024);
  woken_.reserve(1024);
  merge_scratch_.reserve(1024);
  bounds_.reserve(1024);
  free_colliders_.reserve(256);
  bodies_.reserve(128);
  body_active_.reserve(128);
  body_woken_.reserve(128);
  free_bodies_.reserve(64);
  broad_.reserve(1024);
  contacts_.reserve(1024);
  pairs_.reserve(1024);
  pushes_.reserve(256);
  begin_pairs_.reserve(256);
  begins_.reserve(256);
}

void PhysicsSystem::set_gravity(Vec3 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    log_warning("Physics gravity must be finite; keeping " + vec_text(gravity_));
    return;
  }
  gravity_ = g;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::add_collider(Collider& c) {
  if (c.system_) return;
  uint32_t slot;
  if (!free_colliders_.empty()) {
    slot = free_colliders_.back();
    free_colliders_.pop_back();
  } else {
    slot = static_cast<uint32_t>(colliders_.size());
    colliders_.emplace_back();
    bounds_.emplace_back();
  }
  if (next_serial_ == 0) next_serial_ = 1;  // 0 means "not registered"
  ColliderSlot& s = colliders_[slot];
  const bool listed = s.listed;
  s = ColliderSlot{};
  s.listed = listed;
  s.collider = &c;
  s.serial = next_serial_++;
  bounds_[slot] = {};
  c.system_ = this;
  c.slot_ = slot;
  c.serial_ = s.serial;
  c.warned_ = false;
  broad_.insert(slot);
  wake(slot);
  ++collider_count_;
}

void PhysicsSystem::remove_collider(Collider& c) {
  if (c.system_ != this) return;
  uint32_t slot = c.slot_;
  broad_.remove(slot);
  ColliderSlot& s = colliders_[slot];
  // The watches it set stay: one costs a look at the parked colliders once.
  if (s.parked) {
    --parked_count_;
    ++unparked_;
  }
  const bool listed = s.listed;
  s = ColliderSlot{};
  s.listed = listed;
  free_colliders_.push_back(slot);
  c.system_ = nullptr;
  c.slot_ = UINT32_MAX;
  c.serial_ = 0;
  --collider_count_;
}

void PhysicsSystem::add_body(Rigidbody& b) {
  if (b.system_) return;
  uint32_t slot;
  if (!free_bodies_.empty()) {
    slot = free_bodies_.back();
    free_bodies_.pop_back();
  } else {
    slot = static_cast<uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  if (next_serial_ == 0) next_serial_ = 1;
  const bool listed = bodies_[slot].listed;
  bodies_[slot] = BodySlot{};
  bodies_[slot].listed = listed;
  bodies_[slot].body = &b;
  bodies_[slot].serial = next_serial_++;
  b.system_ = this;
  b.slot_ = slot;
  wake_body(slot);
  ++body_count_;
  wake_below(b.game_object(), true);
}

void PhysicsSystem::remove_body(Rigidbody& b) {
  if (b.system_ != this) return;
  BodySlot& bs = bodies_[b.slot_];
  if (bs.parked) --parked_bodies_;
  const bool listed = bs.listed;
  bs = BodySlot{};
  bs.listed = listed;
  free_bodies_.push_back(b.slot_);
  b.system_ = nullptr;
  b.slot_ = UINT32_MAX;
  --body_count_;
  // An object going inactive takes every collider below it out of play in
  // the same pass (a collider is registered only while its object is
  // active), so there is nobody to tell: a pooled shot's return.
  if (b.game_object().active_in_hierarchy()) wake_below(b.game_object(), true);
}

// Colliders below a body that came or went look their body up again before the next step.
void PhysicsSystem::wake_below(GameObject& root, bool body_lookup) {
  for (Component* comp : root.components())
    if (auto* c = component_cast<Collider>(comp); c && c->system_ == this) {
      if (body_lookup) colliders_[c->slot_].needs_body_lookup = true;
      wake(c->slot_);
    } else if (auto* b = component_cast<Rigidbody>(comp); b && b->system_ == this) {
      wake_body(b->slot_);
    }
  for (GameObject* child : root.children()) wake_below(*child, body_lookup);
}

// ---------------------------------------------------------------- the step

// Every collider, every step: kept inline, the rest of the work is in reshape.
[[gnu::always_inline]] inline void PhysicsSystem::refresh_shape(uint32_t i, ColliderSlot& s) {
  Collider* c = s.collider;
  // What the slot was in the last step, to tell whether its contacts carry over.
  const bool was_live = s.live, was_trigger = s.trigger;
  const uint32_t was_body = s.step_body;
  s.steady = false;
  if (s.needs_body_lookup) {
    Rigidbody* rb = c->game_object().get_component_in_parent<Rigidbody>();
    s.body = rb && rb->system_ == this ? rb->slot_ : kNone;
    s.body_serial = s.body != kNone ? bodies_[s.body].serial : 0;
    s.needs_body_lookup = false;
  }
  bool body_ok = s.body != kNone && bodies_[s.body].serial == s.body_serial && bodies_[s.body].live;
  s.step_body = body_ok ? s.body : kNone;
  uint64_t changes = 0, above = 0;
  s.live = in_play_with_marks(*c, changes, above);
  if (!s.live) return;
  if (!s.checked) {
    c->check_settings();  // here rather than on enable: fields are often set just after add_component
    s.checked = true;
  }
  s.trigger = c->is_trigger;
  // Most colliders of a level never move: keep their shape until the pose
  // or the settings change. The settings are read again only after some
  // setting anywhere was written (a shot's never are).
  bool resized = false;
  if (const uint64_t written = PhysicsChanges::count(); written != s.settings_read) {
    s.settings_read = written;
    if (const ColliderSettings now = c->settings(); !(now == s.shape_settings)) {
      s.shape_settings = now;
      resized = true;
    }
  }
  if (changes == s.shape_changes && !resized) {
    s.steady = was_live && was_trigger == s.trigger && was_body == s.step_body;
    return;
  }
  reshape(i, s, changes, above);
}

void PhysicsSystem::park(ColliderSlot& s) {
  s.parked = true;
  s.listed = false;
  ++parked_count_;
  // Any change of the chain from here on raises the watched count.
  for (GameObject* o = &s.collider->game_object(); o; o = o->parent()) o->transform().watch_next_change();
}

// Destroyed this frame: the flags are set now, the callbacks come at its end.
// Whatever is parked there wakes, and so do the parked bodies after a write
// to a setting (is_kinematic).
void PhysicsSystem::read_destroys(World& world) {
  if (parked_count_ == 0 && parked_bodies_ == 0) return;
  for (GameObject* o : world.pending_destroy_objects()) wake_below(*o, false);
  for (Component* comp : world.pending_destroy_components())
    if (auto* c = component_cast<Collider>(comp); c && c->system_ == this)
      wake(c->slot_);
    else if (auto* b = component_cast<Rigidbody>(comp); b && b->system_ == this)
      wake_body(b->slot_);
  if (const uint64_t written = PhysicsChanges::count(); written != seen_body_setting_changes_) {
    seen_body_setting_changes_ = written;
    for (uint32_t i = 0; i < bodies_.size() && parked_bodies_ > 0; ++i)
      if (bodies_[i].parked) wake_body(i);
  }
}

// What may have changed under the parked colliders since the last step.
void PhysicsSystem::read_notices() {
  if (parked_count_ == 0) return;
  const uint64_t moved = Transform::watched_changes(), written = PhysicsChanges::count();
  if (moved == seen_transform_changes_ && written == seen_setting_changes_) return;
  seen_transform_changes_ = moved;
  seen_setting_changes_ = written;
  // Some watched transform changed, or some collider's settings: find which
  // parked ones by their marks and settings.
  for (uint32_t i = 0; i < colliders_.size() && parked_count_ > 0; ++i) {
    ColliderSlot& s = colliders_[i];
    if (!s.parked) continue;
    uint64_t mark = 0;
    if (!in_play_with_mark(*s.collider, mark) || mark != s.shape_changes || s.collider->is_trigger != s.trigger ||
        !(s.collider->settings() == s.shape_settings))
      wake(i);
  }
}

void PhysicsSystem::merge_woken(std::vector<uint32_t>& active, std::vector<uint32_t>& woken) {
  std::sort(woken.begin(), woken.end());
  merge_scratch_.resize(active.size() + woken.size());
  std::merge(active.begin(), active.end(), woken.begin(), woken.end(), merge_scratch_.begin());
  active.swap(merge_scratch_);
  woken.clear();
}

void PhysicsSystem::move_body(BodySlot& bs, float dt) {
  bs.correction = {};
  Rigidbody* rb = bs.body;
  bs.live = in_play(*rb);
  if (bs.live) bs.dynamic = !rb->is_kinematic;
  // Colliders parked below a body that left play, came back or changed kind wake.
  if (const uint8_t kind = bs.live ? 1 + bs.dynamic : 0; kind != bs.last_kind) {
    if (bs.last_kind != kNotSeen) wake_below(rb->game_object(), false);
    bs.last_kind = kind;
  }
  if (!bs.live) return;
  Transform& t = rb->game_object().transform();
  bool moved = rb->move_pending_;
  Vec3 p = rb->move_target_;  // read only when moved
  rb->move_pending_ = false;
  if (bs.dynamic) {
    if (rb->use_gravity) rb->velocity_ += gravity_ * dt;
    if (rb->velocity_ != Vec3{}) {
      if (!moved) p = t.position();
      p += rb->velocity_ * dt;
      moved = true;
    }
  }
  if (moved) t.set_position(p);
}

void PhysicsSystem::physics_step(World& world, float dt) {
  if (dt <= 0) return;

  // 1. Bodies move; parked ones stay where they are.
  read_destroys(world);
  if (!body_woken_.empty()) merge_woken(body_active_, body_woken_);
  size_t kept = 0;
  for (size_t k = 0; k < body_active_.size(); ++k) {
    const uint32_t i = body_active_[k];
    BodySlot& bs = bodies_[i];
    if (!bs.body) {
      bs.listed = false;
      continue;
    }
    move_body(bs, dt);
    if (bs.live && !bs.dynamic) {
      bs.parked = true;
      bs.listed = false;
      ++parked_bodies_;
    } else {
      body_active_[kept++] = i;
    }
  }
  body_active_.resize(kept);

  // 2. Shapes follow their transforms; parked colliders are as they were.
  read_notices();
  if (!woken_.empty()) merge_woken(active_, woken_);
  kept = 0;
  for (size_t k = 0; k < active_.size(); ++k) {
    const uint32_t i = active_[k];
    ColliderSlot& s = colliders_[i];
    if (!s.collider) {
      s.listed = false;
      continue;
    }
    refresh_shape(i, s);
    // Still: its shape, flags and body as in the last step, and no push to
    // take; its contacts with other still colliders are then as they were.
    // A collider out of play keeps its last box and meets nothing.
    s.still = s.live && s.steady && (s.step_body == kNone || !bodies_[s.step_body].dynamic);
    if (const bool out_of_sweep = s.still || !s.live; out_of_sweep != s.out_of_sweep) {
      broad_.set_still(i, out_of_sweep);
      s.out_of_sweep = out_of_sweep;
    }
    // Looked at again it would come out the same until a notice: parked.
    if (s.still)
      park(s);
    else
      active_[kept++] = i;
  }
  active_.resize(kept);

  // 3. Pairs: still with still carried over from the last step, the rest
  // from the sweep.
  pairs_.clear();
  pushes_.clear();
  carry_still_contacts();
  broad_.find_pairs(bounds_, [this](uint32_t a, uint32_t b) { consider(a, b); });

  // 4. Pushes, then 5. reports.
  resolve_pushes();
  collect_begins();
  for (size_t i = 0; i < begins_.size(); ++i) deliver(begins_[i]);
  begins_.clear();
}

[[gnu::always_inline]] inline void PhysicsSystem::reshape(uint32_t i, ColliderSlot& s, uint64_t changes,
                                                          uint64_t above) {
  Collider* c = s.collider;
  const GameObject& o = c->game_object();
  const GameObject* parent = o.parent();
  // Under the same lone plain holder (a pool) as at the last shape, which
  // has not changed since: the walk up the parents would add its place to
  // the pose in it, and nothing else.
  if (parent && !s.lone_holder.empty() && parent->handle() == s.lone_holder && above == s.lone_holder_mark) {
    WorldPose w = local_pose(o.transform(), c->center);
    w.point = parent->transform().local_position() + w.point;
    c->write_shape_at(w, s.shape);
  } else {
    c->write_shape_at(world_pose(o.transform(), c->center), s.shape);
    const bool lone = parent && !parent->parent() &&
                      pose_bits::plain(parent->transform().local_rotation(), parent->transform().local_scale());
    s.lone_holder = lone ? parent->handle() : Handle{};
    s.lone_holder_mark = above;
  }
  s.shape_changes = changes;
  Aabb b = s.shape.bounds();
  if (!b.finite()) {
    if (!c->warned_)
      log_warning(std::string(c->type_name()) + " on \"" + c->game_object().path() +
                  "\" has a non-finite position or size; it takes no part in physics until that is fixed");
    c->warned_ = true;
    s.live = false;
    s.shape_changes = UINT64_MAX;  // look again next step
    return;
  }
  bounds_[i] = b.expanded(kContactSkin);
}

// Two still colliders touch now exactly when they touched in the last step:
// the sweep leaves such pairs out, and the held touches keep them. A held
// touch ends when a side is no longer still (if it still touches, the sweep
// finds it again); a touch of the last step between two colliders that are
// still now is held from now on.
void PhysicsSystem::carry_still_contacts() {
  auto both_still = [this](const ContactTracker::Touch& t) {
    const ColliderSlot& a = colliders_[static_cast<uint32_t>(t.tag >> 32)];
    const ColliderSlot& b = colliders_[static_cast<uint32_t>(t.tag)];
    return a.still && b.still && a.serial == static_cast<uint32_t>(t.key >> 32) &&
           b.serial == static_cast<uint32_t>(t.key);
  };
  // Both sides of a held touch were parked at the last step; only a collider
  // woken or gone since can end one.
  if (unparked_ != unparked_at_carry_) {
    unparked_at_carry_ = unparked_;
    const std::vector<ContactTracker::Touch>& held = contacts_.held();
    for (size_t i = 0; i < held.size();)
      if (both_still(held[i]))
        ++i;
      else
        contacts_.drop_held(i);
  }
  for (const ContactTracker::Touch& t : contacts_.last_step())
    if (both_still(t)) contacts_.hold(t.key, t.tag);
}

void PhysicsSystem::consider(uint32_t ia, uint32_t ib) {
  // The side enabled first is told first, whatever order the sweep found them in.
  if (colliders_[ia].serial > colliders_[ib].serial) std::swap(ia, ib);
  const ColliderSlot& a = colliders_[ia];
  const ColliderSlot& b = colliders_[ib];
  if (!a.live || !b.live) return;
  bool trigger = a.trigger || b.trigger;
  if (!trigger && a.step_body == kNone && b.step_body == kNone) return;  // two static solids
  if (a.step_body != kNone && a.step_body == b.step_body) return;       // parts of one body
  if (&a.collider->game_object() == &b.collider->game_object()) return;
  const bool da = a.step_body != kNone && bodies_[a.step_body].dynamic;
  const bool db = b.step_body != kNone && bodies_[b.step_body].dynamic;
  const bool pushes = !trigger && (da || db);
  const uint64_t key = ContactTracker::key(a.serial, b.serial);
  const uint64_t tag = (uint64_t(ia) << 32) | ib;
  // Two colliders that did not move or change since the last step touch now
  // exactly when they touched then: a level's gates lying on its floor are
  // most of the pairs, every step.
  if (!pushes && a.steady && b.steady) {
    if (!contacts_.touched_last_step(key)) return;
    contacts_.add(key, static_cast<uint32_t>(pairs_.size()), tag);
    pairs_.push_back({ia, ib, trigger});
    return;
  }
  ShapeContact ct;
  if (!find_contact(a.shape, b.shape, ct)) return;
  auto index = static_cast<uint32_t>(pairs_.size());
  pairs_.push_back({ia, ib, trigger});
  contacts_.add(key, index, tag);
  if (pushes && ct.depth > 0) pushes_.push_back({da ? a.step_body : b.step_body, index, ct.depth, key, ct});
}

Vec3 PhysicsSystem::correction_of(const ColliderSlot& s) const {
  return s.step_body != kNone ? bodies_[s.step_body].correction : Vec3{};
}

void PhysicsSystem::resolve_pushes() {
  if (pushes_.empty()) return;
  // Deepest first per body: pushed out of the floor it stands on, a body no
  // longer catches on the edge of the next floor piece.
  // Equal depths go by pair, so the order does not depend on the sweep's.
  // Most steps have one push (the squad's runner on the floor): nothing to sort.
  if (pushes_.size() > 1)
    std::sort(pushes_.begin(), pushes_.end(), [](const Push& x, const Push& y) {
      if (x.body != y.body) return x.body < y.body;
      if (x.depth != y.depth) return x.depth > y.depth;
      return x.key < y.key;
    });
  for (const Push& p : pushes_) {
    const Pair& pair = pairs_[p.pair];
    const ColliderSlot& a = colliders_[pair.a];
    const ColliderSlot& b = colliders_[pair.b];
    const Vec3 ca = correction_of(a), cb = correction_of(b);
    ShapeContact ct = p.contact;  // still right while neither side has been pushed
    if (ca != Vec3{} || cb != Vec3{}) {
      ColliderShape sa = a.shape, sb = b.shape;
      sa.translate(ca);
      sb.translate(cb);
      if (!find_contact(sa, sb, ct)) continue;
    }
    if (ct.depth <= 0) continue;  // an earlier push already cleared it
    bool da = a.step_body != kNone && bodies_[a.step_body].dynamic;
    bool db = b.step_body != kNone && bodies_[b.step_body].dynamic;
    float share = da && db ? 0.5f : 1.0f;
    if (da) {
      bodies_[a.step_body].correction += ct.normal * (ct.depth * share);
      stop_into(bodies_[a.step_body].body->velocity_, ct.normal);
    }
    if (db) {
      bodies_[b.step_body].correction -= ct.normal * (ct.depth * share);
      stop_into(bodies_[b.step_body].body->velocity_, -ct.normal);
    }
  }
  for (uint32_t i : body_active_)
    if (BodySlot& bs = bodies_[i]; bs.live && bs.correction != Vec3{}) {
      Transform& t = bs.body->game_object().transform();
      t.set_position(t.position() + bs.correction);
    }
}

void PhysicsSystem::collect_begins() {
  begin_pairs_.clear();
  contacts_.finish_step(begin_pairs_);
  begins_.clear();
  for (uint32_t index : begin_pairs_) {
    const Pair& pair = pairs_[index];
    const ColliderSlot& a = colliders_[pair.a];
    const ColliderSlot& b = colliders_[pair.b];
    GameObject& ao = a.collider->game_object();
    GameObject& bo = b.collider->game_object();
    GameObject* abo = a.step_body != kNone ? &bodies_[a.step_body].body->game_object() : nullptr;
    GameObject* bbo = b.step_body != kNone ? &bodies_[b.step_body].body->game_object() : nullptr;
    Begin e;
    e.trigger = pair.trigger;
    e.a = Ref<Collider>(a.collider);
    e.b = Ref<Collider>(b.collider);
    e.serial_a = a.serial;
    e.serial_b = b.serial;
    e.a_object = Ref<GameObject>(&ao);
    e.b_object = Ref<GameObject>(&bo);
    if (abo && abo != &ao) e.a_body_object = Ref<GameObject>(abo);
    if (bbo && bbo != &bo) e.b_body_object = Ref<GameObject>(bbo);
    e.other_of_a = Ref<GameObject>(bbo ? bbo : &bo);
    e.other_of_b = Ref<GameObject>(abo ? abo : &ao);
    begins_.push_back(e);
  }
}

bool PhysicsSystem::still_touching(const Begin& e) const {
  // A handle that resolves names the very component it was made from: no cast needed.
  const auto* a = static_cast<const Collider*>(e.a.get());
  const auto* b = static_cast<const Collider*>(e.b.get());
  return a && b && a->serial_ == e.serial_a && b->serial_ == e.serial_b && in_play(*a) && in_play(*b);
}

void PhysicsSystem::deliver(const Begin& e) {
  deliver_to(e, e.a_object, e.other_of_a);
  deliver_to(e, e.a_body_object, e.other_of_a);
  deliver_to(e, e.b_object, e.other_of_b);
  deliver_to(e, e.b_body_object, e.other_of_b);
}

void PhysicsSystem::deliver_to(const Begin& e, const Ref<GameObject>& receiver, const Ref<GameObject>& other) {
  if (receiver.handle().empty()) return;
  const uint32_t wants = e.trigger ? kPhaseTriggerEnter : kPhaseCollisionEnter;
  auto told = [wants](const Component* c) { return c->enabled() && !c->destroyed() && (c->phases() & wants); };
  // Most receivers (a floor, an enemy told of the floor) have nobody to tell:
  // then nothing below would be called, and the checks can be left out.
  GameObject* r = receiver.get();
  if (!r || std::none_of(r->components().begin(), r->components().end(), told)) return;
  // Each call may change anything, so before every one the pair, the receiver
  // and the other side are checked afresh; between calls nothing changes.
  // After a call the receiver is looked up again before its components are
  // read, and the full check waits for the next component to tell.
  for (size_t i = 0;; ++i) {
    if (i >= r->components().size()) return;
    Component* c = r->components()[i];
    // A class without the callback has nothing to be told.
    if (!told(c)) continue;
    if (!still_touching(e)) return;
    GameObject* o = other.get();
    if (!o || !in_play(*r) || !in_play(*o)) return;
    if (e.trigger)
      c->on_trigger_enter(*o);
    else
      c->on_collision_enter(*o);
    r = receiver.get();
    if (!r) return;
  }
}

// ---------------------------------------------------------------- queries

size_t PhysicsSystem::overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                                     bool include_triggers) const {
  out.clear();
  if (!(radius >= 0) || !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
    log_warning("overlap_sphere: needs a finite centre and a radius of 0 or more; found nothing");
    return 0;
  }
  ColliderShape probe = ColliderShape::of(SphereShape{center, radius});
  Aabb pb = probe.bounds();
  for (const ColliderSlot& s : colliders_) {
    Collider* c = s.collider;
    if (!c || !in_play(*c) || (c->is_trigger && !include_triggers)) continue;
    ColliderShape shape = c->world_shape();
    if (!shape.bounds().overlaps(pb)) continue;
    ShapeContact ct;
    if (find_contact(probe, shape, ct) && ct.depth >= 0) out.push_back(c);
  }
  return out.size();
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                            bool include_triggers) const {
  Vec3 dir = direction.normalized();
  if (dir == Vec3{} || !std::isfinite(dir.x) || !std::isfinite(dir.y) || !std::isfinite(dir.z)) {
    log_warning("raycast: direction " + vec_text(direction) + " has no length; nothing hit");
    return false;
  }
  bool found = false;
  for (const ColliderSlot& s : colliders_) {
    Collider* c = s.collider;
    if (!c || !in_play(*c) || (c->is_trigger && !include_triggers)) continue;
    ShapeHit h;
    if (!raycast_shape(c->world_shape(), origin, dir, max_distance, h)) continue;
    if (found && h.distance >= hit.distance) continue;
    found = true;
    hit.collider = c;
    hit.distance = h.distance;
    hit.normal = h.normal;
    hit.point = origin + dir * h.distance;
  }
  return found;
}

}  // namespace platform
