/*
 * Turns a requested collider count into a repeatable list of plain items, then builds a world from
 * such a list and steps its physics. Position and kind depend only on the cell index, so equal
 * counts give equal scenes. The constructor adds one object per item and keeps the kinematic
 * bodies, which step() pushes sideways before each physics step.
 */
#include "bench/rig/physics_layout.h"

namespace bench {

std::vector<LayoutItem> physics_layout(int count) {
  using platform::Vec3;
  std::vector<LayoutItem> out;
  out.reserve(count);
  for (int i = 0; int(out.size()) < count; ++i) {
    LayoutItem it;
    // Seven cells to a row, x from -9 to 9: i = 8 lands at x = -6, z = 3.
    it.position = {float(i % 7) * 3 - 9, 0.5f, float(i / 7) * 3};
    int kind = i % 20;
    // This cell emits two items, so it needs room for both; with one slot left it falls through to
    // the static sphere below.
    if (kind == 0 && int(out.size()) + 2 <= count) {
      LayoutItem tile;
      tile.position = it.position - Vec3{0, 1, 0};
      out.push_back(tile);
      // The tile's top is at y = 0 and this box's bottom at 0.005, so they start just clear of
      // each other.
      it.box_size = {0.8f, 0.99f, 0.8f};
      it.motion = LayoutMotion::Dynamic;
    } else if (kind == 1) {
      it.shape = LayoutShape::Sphere;
      it.radius = 0.4f;
      it.motion = LayoutMotion::Kinematic;
    } else if (kind == 2 || kind == 9) {
      it.trigger = true;
    } else if (kind % 3 == 0) {
      it.shape = LayoutShape::Sphere;
    } else if (kind % 3 == 1) {
      it.shape = LayoutShape::Capsule;
      it.height = 1.5f;
    }
    out.push_back(it);
  }
  return out;
}

}  // namespace bench

#include <string>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace bench {

using namespace platform;

OurPhysicsScene::OurPhysicsScene(const std::vector<LayoutItem>& layout)
    : world_(std::make_unique<World>()), physics_(&world_->system<PhysicsSystem>()) {
  int n = 0;
  for (const LayoutItem& it : layout) {
    GameObject* o = world_->create_object("c" + std::to_string(n++));
    o->transform().set_position(it.position);
    Collider* c = nullptr;
    switch (it.shape) {
      case LayoutShape::Box: {
        auto* b = o->add_component<BoxCollider>();
        b->size = it.box_size;
        c = b;
        break;
      }
      case LayoutShape::Sphere: {
        auto* sp = o->add_component<SphereCollider>();
        sp->radius = it.radius;
        c = sp;
        break;
      }
      case LayoutShape::Capsule: {
        auto* cap = o->add_component<CapsuleCollider>();
        cap->radius = it.radius;
        cap->height = it.height;
        c = cap;
        break;
      }
    }
    c->is_trigger = it.trigger;
    if (it.motion != LayoutMotion::Static) {
      auto* rb = o->add_component<Rigidbody>();
      rb->is_kinematic = it.motion == LayoutMotion::Kinematic;
      if (rb->is_kinematic) movers_.push_back(rb);
    }
  }
  for (int s = 0; s < 20; ++s) step(s);  // warm: buffers sized, contacts settled
}

// Defined here because the header only forward-declares World, and unique_ptr needs the complete
// type to delete it.
OurPhysicsScene::~OurPhysicsScene() = default;

void OurPhysicsScene::step(int s) {
  const float dx = mover_dx(s);
  for (Rigidbody* rb : movers_) rb->move_position(rb->position() + Vec3{dx, 0, 0});
  physics_->physics_step(*world_, 0.02f);
}

}  // namespace bench
