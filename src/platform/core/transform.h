#pragma once
// Position, rotation and scale of an object relative to its parent. World
// values are derived by walking up the parents, so nothing is cached stale.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/math.h"
#include "platform/core/watched.h"

namespace platform {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p) {
    if (position_watched_) note_position(p);
    local_position_ = p;
    mark_changed();
  }
  Quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    mark_changed();
  }
  Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
  void set_local_euler_angles(Vec3 deg) {
    local_rotation_ = Quat::euler(deg);
    mark_changed();
  }
  Vec3 local_scale() const { return local_scale_; }
  void set_local_scale(Vec3 s) {
    local_scale_ = s;
    mark_changed();
  }

  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat q);
  Vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(Vec3 deg) { set_rotation(Quat::euler(deg)); }
  Vec3 lossy_scale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  // Moves by delta along the object's own axes (Self) or the world's.
  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 euler_deg, Space space = Space::Self);
  void look_at(Vec3 target, Vec3 up = Vec3::up());

  Vec3 transform_point(Vec3 local) const;
  Vec3 inverse_transform_point(Vec3 world) const;
  Vec3 transform_direction(Vec3 local) const { return rotation() * local; }

  GameObject& game_object() const { return *owner_; }
  Transform* parent() const;

  // Every change of a transform takes a new mark from one rising count, so
  // the highest mark along the parent chain changes, to a value it never had,
  // whenever the world pose may have: a reader can keep what it derived from
  // the pose until then (physics shapes). Summed per-transform counts could
  // come back to an old total after a move to another parent.
  uint64_t changes() const { return changes_; }
  void mark_changed() {
    changes_ = ++g_last_change_;
    note_identity();
    if (change_watched_) note_watched_change();
  }
  uint64_t chain_changes() const;

  // A reader that keeps what it derived from this pose without looking again
  // (physics, for colliders that stay put) asks to hear of the next change:
  // watched_changes() then rises once and the watch ends. It tells only that
  // some watched transform changed; the reader finds which by the marks.
  void watch_next_change() { change_watched_ = true; }
  static uint64_t watched_changes() { return g_watched_changes_; }

  // The interface layout reads this local position (a layout group's
  // child): moving it bumps LayoutChanges. Kept once set; a stale mark only
  // costs a look.
  void watch_position() { position_watched_ = true; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_;
  Vec3 local_position_{};
  Quat local_rotation_{};
  Vec3 local_scale_{1, 1, 1};
  uint64_t changes_ = 0;
  bool position_watched_ = false;
  // The local pose is exactly zero, the unrotated quaternion and unit scale
  // (pools and group holders): the walks up the parents pass such a parent
  // at a few instructions instead of a rotation, with the same bits.
  bool identity_ = true;
  bool at_identity() const { return identity_; }
  void note_identity() {
    // The three members lie together: one compare of their bytes.
    static_assert(offsetof(Transform, local_rotation_) == offsetof(Transform, local_position_) + sizeof(Vec3) &&
                  offsetof(Transform, local_scale_) == offsetof(Transform, local_rotation_) + sizeof(Quat));
    // Compared as five words, the first one that differs ending it (on
    // every change of every transform; most moved objects are off the
    // origin, so the first word usually settles it): the position and the
    // quaternion's x, y, z are +0, then w and the scale are 1.0f each.
    static_assert(sizeof(Vec3) == 12 && sizeof(Quat) == 16);
    constexpr uint64_t kTwoOnes = 0x3f8000003f800000ull;
    uint64_t w[5];
    std::memcpy(w, &local_position_, sizeof w);
    identity_ = w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == kTwoOnes && w[4] == kTwoOnes;
  }
  bool change_watched_ = false;
  void note_watched_change() {
    change_watched_ = false;
    ++g_watched_changes_;
  }
  void note_position(Vec3 p) const {
    if (std::memcmp(&p, &local_position_, sizeof p) != 0) LayoutChanges::bump();
  }
  // Transforms change on the main thread only.
  static inline uint64_t g_last_change_ = 0;
  static inline uint64_t g_watched_changes_ = 0;
};

}  // namespace platform
