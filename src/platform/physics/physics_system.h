#pragma once
// The world's physics: world.system<PhysicsSystem>() makes or finds it, and
// colliders and bodies register with it on their own when enabled.
//
// Each physics step (after the step's fixed_update calls; none run while the
// time scale is 0), with dt = world.time().fixed_delta_time:
// 1. Bodies move (see rigidbody.h for the rule).
// 2. Every collider's world shape is read from its transform.
//    A still collider (below) is parked: it is not looked at again until a
//    notice says it may have changed: a change of its transform or a
//    parent's (watched transforms raise one count, and the marks tell
//    which), its object or a parent destroyed this frame, a write to a
//    collider setting (PhysicsChanges), its body coming, going, leaving
//    play or switching kind; leaving play otherwise (disabled, deactivated)
//    unregisters it. Kinematic bodies are parked in step 1 alike until
//    move_position, a destroy this frame or a write to is_kinematic.
// 3. Sweep-and-prune finds the pairs whose bounds meet; pairs of two static
//    solid colliders, of colliders on one body, or on one object are skipped.
//    A collider whose shape, trigger flag and body are as in the last step,
//    and that takes no push, is still: two still colliders touch exactly when
//    they did in the last step, so the sweep pairs only moving colliders with
//    each other and with still ones, and the last step's contacts between
//    still colliders are carried over.
// 4. Dynamic bodies are pushed out of the solid colliders they overlap (a
//    pair of dynamic bodies shares the push), deepest contact first.
// 5. Contacts that begin this step are reported, once per pair, to both
//    sides: to the enabled components on the collider's object and, when the
//    body sits on a parent, on the body's object. `other` is the other
//    side's body object, or its collider's object when it has no body, so a
//    character whose colliders sit on child objects still arrives as the
//    character.
//    - Trigger enter (on_trigger_enter) when either collider is a trigger,
//      with or without bodies on either side (a projectile and an enemy may
//      both be moved by their transforms alone).
//    - Collision enter (on_collision_enter) when both are solid and at least
//      one has a body (kinematic or dynamic).
//    Within a pair, the side whose collider was enabled first is told first.
//    A pair that keeps touching does not report again; once apart it reports
//    on its next touch. A collider switched off (its object deactivated or
//    destroyed, or the component disabled) ends its contacts silently, and
//    starts fresh when it comes back. Callbacks may deactivate or destroy
//    anything: every delivery first checks that both colliders and both
//    objects are still in play.
//
// Limits: no rotation from contacts, no friction or bounce; a fast small body
// can pass through a thin collider in one step.
#include <cstdint>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shape_contact.h"
#include "platform/physics/sweep_and_prune.h"

namespace platform {

class PhysicsSystem : public System {
 public:
  static constexpr Vec3 kDefaultGravity{0, -9.81f, 0};

  PhysicsSystem();

  Vec3 gravity() const { return gravity_; }
  // A non-finite gravity is logged and ignored.
  void set_gravity(Vec3 g);

  void physics_step(World& world, float dt) override;

  // Colliders in play that overlap the sphere (touching counts), triggers
  // too unless include_triggers is false. Clears out first; returns the count.
  size_t overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out, bool include_triggers = true) const;
  // Nearest collider in play along the ray within max_distance; colliders the
  // ray starts inside are not hit. A zero direction is logged and hits nothing.
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, bool include_triggers = true) const;

  size_t collider_count() const { return collider_count_; }
  size_t body_count() const { return body_count_; }
  size_t touching_pairs() const { return contacts_.touching(); }
  // Colliders left out of the per-step look since they stay put.
  size_t parked_colliders() const { return parked_count_; }

  // Called by the components on enable / disable.
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_body(Rigidbody& b);
  void remove_body(Rigidbody& b);
  // A body given a move (or otherwise due a look) takes part in the next step 1.
  void wake_body(uint32_t slot) {
    BodySlot& b = bodies_[slot];
    if (b.parked) {
      b.parked = false;
      --parked_bodies_;
    }
    if (!b.listed) {
      b.listed = true;
      body_woken_.push_back(slot);
    }
  }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;

  struct ColliderSlot {
    Collider* collider = nullptr;  // null: free slot
    uint32_t serial = 0;
    uint32_t body = kNone;          // body slot, as last looked up
    uint32_t body_serial = 0;       // that body's registration, so a reused slot is not mistaken for it
    uint32_t step_body = kNone;     // body taking part in this step
    bool needs_body_lookup = true;
    bool checked = false;           // settings looked at since registration
    bool live = false;              // takes part in this step
    bool trigger = false;
    // Took part in the last step too, with the same shape, trigger flag and
    // body: its contacts with another steady collider are as they were.
    bool steady = false;
    // Steady and without a push to take: out of the sweep against other still ones.
    bool still = false;
    bool out_of_sweep = false;  // as last told to the broad phase (a new proxy is moving)
    // Still and left out of the step-2 look until a notice wakes it.
    bool parked = false;
    // Its index is in active_ or woken_ (kept across a reuse of the slot).
    bool listed = false;
    ColliderShape shape;
    // What the shape was derived from: it is kept while neither the pose
    // (the transform chain's change mark) nor the collider's settings change.
    uint64_t shape_changes = UINT64_MAX;
    ColliderSettings shape_settings;  // as last read
    uint64_t settings_read = 0;       // PhysicsChanges::count() when they were read (never 0)
    // The parent, when it is a root holder without turn or scale, and the
    // mark of the parents then (see reshape).
    Handle lone_holder{};
    uint64_t lone_holder_mark = 0;
  };
  struct BodySlot {
    Rigidbody* body = nullptr;  // null: free slot
    uint32_t serial = 0;
    bool live = false;
    bool dynamic = false;
    // live and dynamic as in the last step (kNotSeen before the first): a
    // change wakes the colliders parked below the body.
    uint8_t last_kind = kNotSeen;
    // Kinematic and in play with no move to make: left out of step 1.
    bool parked = false;
    bool listed = false;  // its index is in body_active_ or body_woken_
    Vec3 correction{};  // push out of contacts, this step (kinematic ones never have one)
  };
  static constexpr uint8_t kNotSeen = 0xff;
  struct Pair {
    uint32_t a, b;
    bool trigger;
  };
  struct Push {
    uint32_t body;
    uint32_t pair;
    float depth;
    uint64_t key;
    ShapeContact contact;  // as the pair test found it
  };
  struct Begin {
    bool trigger;
    Ref<Component> a, b;  // the two colliders
    uint32_t serial_a, serial_b;
    Ref<GameObject> a_object, a_body_object, b_object, b_body_object;
    Ref<GameObject> other_of_a, other_of_b;
  };

  void refresh_shape(uint32_t i, ColliderSlot& s);
  void reshape(uint32_t i, ColliderSlot& s, uint64_t changes, uint64_t above);
  void carry_still_contacts();
  void consider(uint32_t a, uint32_t b);
  void resolve_pushes();
  void collect_begins();
  void deliver(const Begin& e);
  void deliver_to(const Begin& e, const Ref<GameObject>& receiver, const Ref<GameObject>& other);
  bool still_touching(const Begin& e) const;
  // Colliders of this system on root and below it wake; with body_lookup
  // they also look their body up again.
  void wake_below(GameObject& root, bool body_lookup);
  void wake(uint32_t slot) {
    ColliderSlot& s = colliders_[slot];
    if (s.parked) {
      s.parked = false;
      --parked_count_;
      ++unparked_;
    }
    if (!s.listed) {
      s.listed = true;
      woken_.push_back(slot);
    }
  }
  void park(ColliderSlot& s);
  void read_destroys(World& world);
  void read_notices();
  void merge_woken(std::vector<uint32_t>& active, std::vector<uint32_t>& woken);
  void move_body(BodySlot& bs, float dt);
  Vec3 correction_of(const ColliderSlot& s) const;

  Vec3 gravity_ = kDefaultGravity;
  std::vector<ColliderSlot> colliders_;
  std::vector<uint32_t> free_colliders_;
  std::vector<Aabb> bounds_;  // per collider slot, widened by the contact skin
  std::vector<BodySlot> bodies_;
  std::vector<uint32_t> free_bodies_;
  size_t collider_count_ = 0;
  size_t body_count_ = 0;
  uint32_t next_serial_ = 1;

  // Slots looked at in step 2, in slot order; woken_ joins them at the next step.
  std::vector<uint32_t> active_;
  std::vector<uint32_t> woken_;
  std::vector<uint32_t> merge_scratch_;
  size_t parked_count_ = 0;
  // Parked colliders woken or gone, ever: while it holds, every held touch
  // (two parked colliders) goes on.
  uint64_t unparked_ = 0;
  uint64_t unparked_at_carry_ = UINT64_MAX;
  // The same for bodies.
  std::vector<uint32_t> body_active_;
  std::vector<uint32_t> body_woken_;
  size_t parked_bodies_ = 0;
  // The counts of watched transform changes and of setting writes as at the
  // last look at the parked colliders, and of setting writes at the last
  // look at the parked bodies.
  uint64_t seen_transform_changes_ = 0;
  uint64_t seen_setting_changes_ = 0;
  uint64_t seen_body_setting_changes_ = 0;

  SweepAndPrune broad_;
  ContactTracker contacts_;
  std::vector<Pair> pairs_;
  std::vector<Push> pushes_;
  std::vector<uint32_t> begin_pairs_;
  std::vector<Begin> begins_;
};

}  // namespace platform
