#include "platform/core/object.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace platform {

GameObject::GameObject(World* w, std::string name) : world_(w), name_(std::move(name)) {}

void GameObject::set_name(std::string n) {
  name_ = std::move(n);
  world_->note_names_changed();
}

void GameObject::set_tag(std::string t) {
  tag_ = std::move(t);
  world_->note_names_changed();
}

void GameObject::set_active(bool on) { world_->set_object_active(this, on); }

void GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.release();
  raw->owner_ = this;
  components_.push_back(raw);
  world_->on_component_attached(raw);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  if (layout_watched_ || (parent_ && parent_->layout_watched_) || (parent && parent->layout_watched_))
    LayoutChanges::bump();
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  Vec3 ws = transform_.lossy_scale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  transform_.mark_changed();
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    transform_.set_position(wp);
    transform_.set_rotation(wr);
    Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3::one();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.set_local_scale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  // Activity follows the new parent.
  world_->set_object_active(this, active_self_);
}

GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : cur->children_)
      if (!c->destroyed() && c->name_ == part) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// --- Transform ---

uint64_t Transform::chain_changes() const {
  uint64_t mark = changes_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) mark = std::max(mark, o->transform_.changes_);
  return mark;
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

// Shortcuts past a parent at the identity, each giving the bits the full
// step gives for finite values: scaling by 1 and rotating by the unrotated
// quaternion leave every nonzero component as it is and a zero one a zero
// of some sign, and adding the zero position then makes every zero +0 (as
// x + 0.0f does). The quaternion product keeps a -0 only in some cases, so
// a rotation with a -0 in it takes the full product.
namespace {

// p placed by a local pose.
Vec3 place_in(Vec3 p, Vec3 pos, Quat rot, Vec3 scl, bool identity) {
  if (identity) return {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
  return pos + rot * scale(scl, p);
}

bool has_negative_zero(Quat q) {
  auto neg_zero = [](float f) { return float_bits(f) == 0x80000000u; };
  return neg_zero(q.x) || neg_zero(q.y) || neg_zero(q.z) || neg_zero(q.w);
}

// The point p taken out of a local pose: the inverse of place_in.
Vec3 unplace(Vec3 p, Vec3 pos, Quat rot, Vec3 scl) {
  p = rot.inverse() * (p - pos);
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(p.x, scl.x), div(p.y, scl.y), div(p.z, scl.z)};
}

bool sign_set(float f) { return float_bits(f) >> 31; }

// unplace at the identity, with its bits, for a point with a zero
// component (one without is left as it is). Subtracting +0, turning by the
// inverse of the unrotated quaternion and dividing by 1 leave every nonzero
// component as it is. The turn adds zeros to each component (the products
// with the quaternion's -0s), whose signs follow from the signs of the
// point's components alone: a -0 component stays -0 only when both zeros
// added to it are -0 too, and comes out +0 otherwise. (Shots flying at
// x = 0 or y = 0 under the pool come here on every move.)
Vec3 unplace_zeros_at_identity(Vec3 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
    return unplace(p, {}, {}, Vec3::one());  // the products are no zeros then
  const bool sx = sign_set(p.x), sy = sign_set(p.y), sz = sign_set(p.z);
  // The signs of t = cross(v, p) * 2 (v the quaternion's -0s), then of cross(v, t).
  const bool tx = !sz && sy, ty = !sx && sz, tz = !sy && sx;
  const bool cx = !tz && ty, cy = !tx && tz, cz = !ty && tx;
  auto out = [](float f, bool t, bool c) { return f == 0 && !(t && c) ? 0.0f : f; };
  return {out(p.x, tx, cx), out(p.y, ty, cy), out(p.z, tz, cz)};
}

// A component is +0 or -0 (tested on the bits: cheaper than float compares).
inline bool has_zero(Vec3 p) {
  return !(float_bits(p.x) << 1) || !(float_bits(p.y) << 1) || !(float_bits(p.z) << 1);
}

}  // namespace

Vec3 Transform::position() const {
  Vec3 p = local_position_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    p = place_in(p, t.local_position_, t.local_rotation_, t.local_scale_, t.at_identity());
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = local_rotation_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    if (t.at_identity() && !has_negative_zero(q)) continue;
    q = t.local_rotation_ * q;
  }
  return q;
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_)
    if (!o->transform_.at_identity()) s = scale(s, o->transform_.local_scale_);
  return s;
}

void Transform::set_position(Vec3 p) {
  const GameObject* up = owner_->parent_;
  Vec3 local = p;
  // Under a root holder at the identity, inverse_transform_point without the calls.
  if (up) {
    if (up->parent_ || !up->transform_.at_identity())
      local = up->transform_.inverse_transform_point(p);
    else if (has_zero(p))
      local = unplace_zeros_at_identity(p);
  }
  if (position_watched_) note_position(local);
  local_position_ = local;
  mark_changed();
}

void Transform::set_rotation(Quat q) {
  Transform* par = parent();
  local_rotation_ = (par ? par->rotation().inverse() * q : q).normalized();
  mark_changed();
}

Vec3 Transform::transform_point(Vec3 local) const {
  Vec3 p = place_in(local, local_position_, local_rotation_, local_scale_, at_identity());
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    p = place_in(p, t.local_position_, t.local_rotation_, t.local_scale_, t.at_identity());
  }
  return p;
}

Vec3 Transform::inverse_transform_point(Vec3 world) const {
  Transform* par = parent();
  Vec3 p = par ? par->inverse_transform_point(world) : world;
  if (at_identity()) return has_zero(p) ? unplace_zeros_at_identity(p) : p;
  return unplace(p, local_position_, local_rotation_, local_scale_);
}

void Transform::translate(Vec3 delta, Space space) {
  if (space == Space::World) {
    set_position(position() + delta);
    return;
  }
  // rotation() and position() in one walk (projectiles move so every frame).
  Vec3 p = local_position_;
  Quat q = local_rotation_;
  for (const GameObject* o = owner_->parent_; o; o = o->parent_) {
    const Transform& t = o->transform_;
    p = place_in(p, t.local_position_, t.local_rotation_, t.local_scale_, t.at_identity());
    if (!t.at_identity() || has_negative_zero(q)) q = t.local_rotation_ * q;
  }
  set_position(p + q * delta);
}

void Transform::rotate(Vec3 euler_deg, Space space) {
  Quat r = Quat::euler(euler_deg);
  if (space == Space::Self) {
    local_rotation_ = (local_rotation_ * r).normalized();
    mark_changed();
  } else
    set_rotation(r * rotation());
}

void Transform::look_at(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  if (d.sqr_length() < 1e-12f) return;
  set_rotation(Quat::look_rotation(d, up));
}

}  // namespace platform
