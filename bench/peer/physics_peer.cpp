// Our physics step against a peer library on the same scene
// (bench/rig/physics_layout.h) at 100, 1,000 and 5,000 colliders, in one
// process with interleaved rounds. The peer runs twice:
// - as a collision world: bodies moved by hand as ours are (kinematic ones
//   to their targets, dynamic ones by gravity), contacts found, and dynamic
//   bodies pushed out along the deepest point of each contact, their
//   velocity into it dropped;
// - as a dynamics world: the library's own step, bodies without rotation,
//   friction or bounce, kinematic bodies driven through their motion state.
//   Its dynamic bodies are kept awake, as ours are (a body of ours falls and
//   is pushed out every step); the same world with sleeping bodies, which do
//   nothing once the boxes have settled, is printed for information.
// Both get the library's usual tuning: the dynamic tree broad phase, bounds
// refreshed only for objects that are active (still objects of the
// collision world are put to sleep once), and its sphere-box test.
//
//   physics_peer [--rounds N] [--sizes 100,1000,5000]
//   physics_peer --only ours|collision|dynamics --sizes N --steps K
//
// The second form runs K steps of one world and times nothing, for
// instruction counts: valgrind --tool=callgrind --toggle-collect='*measured_steps*'.
//
// Prints one line per size, then "peer <size> <ours_us> <collision_us>
// <dynamics_us> <sleeping_us>" lines for scripts.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/rig/physics_layout.h"
#include "platform/physics/physics_system.h"

namespace {

using bench::LayoutItem;
using bench::LayoutMotion;
using bench::LayoutShape;

constexpr float kDt = 0.02f;
const btVector3 kGravity(0, -9.81f, 0);

btVector3 bt(platform::Vec3 v) { return {v.x, v.y, v.z}; }

std::unique_ptr<btCollisionShape> make_shape(const LayoutItem& it) {
  switch (it.shape) {
    case LayoutShape::Box:
      return std::make_unique<btBoxShape>(bt(it.box_size * 0.5f));
    case LayoutShape::Sphere:
      return std::make_unique<btSphereShape>(it.radius);
    case LayoutShape::Capsule:
      return std::make_unique<btCapsuleShape>(it.radius, std::max(0.0f, it.height - 2 * it.radius));
  }
  return nullptr;
}

// Which pairs are looked at: still solids never with each other; triggers
// with everything, as ours.
void filter_of(const LayoutItem& it, int& group, int& mask) {
  using P = btBroadphaseProxy;
  mask = P::AllFilter;
  if (it.trigger) {
    group = P::SensorTrigger;
  } else if (it.motion == LayoutMotion::Static) {
    group = P::StaticFilter;
    mask = P::AllFilter ^ P::StaticFilter;
  } else if (it.motion == LayoutMotion::Kinematic) {
    group = P::KinematicFilter;
  } else {
    group = P::DefaultFilter;
  }
}

struct PeerBase {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
  btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;

  PeerBase() {
    // The library's own sphere-box test rather than its general convex one
    // (a penetration search for every mover inside a trigger).
    box_sphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
  }
};

class CollisionWorldScene : PeerBase {
 public:
  explicit CollisionWorldScene(const std::vector<LayoutItem>& layout) {
    world_.setForceUpdateAllAabbs(false);
    objects_.reserve(layout.size());
    for (const LayoutItem& it : layout) {
      shapes.push_back(make_shape(it));
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shapes.back().get());
      btTransform t;
      t.setIdentity();
      t.setOrigin(bt(it.position));
      o->setWorldTransform(t);
      int flags = 0;
      if (it.motion == LayoutMotion::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
      if (it.motion == LayoutMotion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      if (it.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      o->setCollisionFlags(flags);
      int group, mask;
      filter_of(it, group, mask);
      world_.addCollisionObject(o.get(), group, mask);
      if (it.motion == LayoutMotion::Kinematic) movers_.push_back(o.get());
      if (it.motion == LayoutMotion::Dynamic) dynamic_.push_back({o.get(), btVector3(0, 0, 0)});
      objects_.push_back(std::move(o));
    }
    world_.updateAabbs();  // once for everything, then still objects sleep
    for (auto& o : objects_)
      if (o->isStaticObject() && !(o->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT))
        o->setActivationState(ISLAND_SLEEPING);
    for (int s = 0; s < 20; ++s) step(s);
  }
  ~CollisionWorldScene() {
    for (auto& o : objects_) world_.removeCollisionObject(o.get());
  }

  void step(int s) {
    const float dx = bench::mover_dx(s);
    for (btCollisionObject* o : movers_) o->getWorldTransform().getOrigin() += btVector3(dx, 0, 0);
    for (Dynamic& d : dynamic_) {
      d.velocity += kGravity * kDt;
      d.object->getWorldTransform().getOrigin() += d.velocity * kDt;
    }
    world_.performDiscreteCollisionDetection();
    touching_ = 0;
    btDispatcher* disp = world_.getDispatcher();
    const int n = disp->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = disp->getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      ++touching_;
      auto* a = const_cast<btCollisionObject*>(m->getBody0());
      auto* b = const_cast<btCollisionObject*>(m->getBody1());
      if (!a->hasContactResponse() || !b->hasContactResponse()) continue;
      const btManifoldPoint* deepest = &m->getContactPoint(0);
      for (int k = 1; k < points; ++k)
        if (m->getContactPoint(k).getDistance() < deepest->getDistance()) deepest = &m->getContactPoint(k);
      const float depth = -deepest->getDistance();
      if (depth <= 0) continue;
      const btVector3 n_on_b = deepest->m_normalWorldOnB;  // points from b towards a
      push(a, n_on_b, depth, b);
      push(b, -n_on_b, depth, a);
    }
  }
  int touching() const { return touching_; }

 private:
  struct Dynamic {
    btCollisionObject* object;
    btVector3 velocity;
  };
  // Moves o out along n when it is dynamic; shared when the other is dynamic too.
  void push(btCollisionObject* o, const btVector3& n, float depth, const btCollisionObject* other) {
    Dynamic* d = find(o);
    if (!d) return;
    float share = find(other) ? 0.5f : 1.0f;
    o->getWorldTransform().getOrigin() += n * (depth * share);
    float vn = d->velocity.dot(n);
    if (vn < 0) d->velocity -= n * vn;
  }
  Dynamic* find(const btCollisionObject* o) {
    if (o->getCollisionFlags() & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT))
      return nullptr;
    for (Dynamic& d : dynamic_)
      if (d.object == o) return &d;
    return nullptr;
  }

  btCollisionWorld world_{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<btCollisionObject*> movers_;
  std::vector<Dynamic> dynamic_;
  int touching_ = 0;
};

class DynamicsWorldScene : PeerBase {
 public:
  DynamicsWorldScene(const std::vector<LayoutItem>& layout, bool may_sleep) {
    world_.setGravity(kGravity);
    world_.setForceUpdateAllAabbs(false);
    for (const LayoutItem& it : layout) {
      shapes.push_back(make_shape(it));
      btTransform t;
      t.setIdentity();
      t.setOrigin(bt(it.position));
      states_.push_back(std::make_unique<btDefaultMotionState>(t));
      const float mass = it.motion == LayoutMotion::Dynamic ? 1.0f : 0.0f;
      btRigidBody::btRigidBodyConstructionInfo info(mass, states_.back().get(), shapes.back().get(),
                                                    btVector3(0, 0, 0));
      info.m_friction = 0;
      info.m_rollingFriction = 0;
      info.m_restitution = 0;
      auto body = std::make_unique<btRigidBody>(info);
      body->setAngularFactor(0);
      int flags = body->getCollisionFlags();
      if (it.motion == LayoutMotion::Kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setActivationState(DISABLE_DEACTIVATION);
        movers_.push_back(states_.back().get());
      }
      if (it.motion == LayoutMotion::Dynamic && !may_sleep) body->setActivationState(DISABLE_DEACTIVATION);
      if (it.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      body->setCollisionFlags(flags);
      int group, mask;
      filter_of(it, group, mask);
      world_.addRigidBody(body.get(), group, mask);
      bodies_.push_back(std::move(body));
    }
    for (int s = 0; s < 20; ++s) step(s);
  }
  ~DynamicsWorldScene() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void step(int s) {
    const float dx = bench::mover_dx(s);
    for (btDefaultMotionState* m : movers_) m->m_graphicsWorldTrans.getOrigin() += btVector3(dx, 0, 0);
    world_.stepSimulation(kDt, 0);  // one step of kDt, no sub-steps
  }

 private:
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher, &broadphase, &solver_, &config};
  std::vector<std::unique_ptr<btDefaultMotionState>> states_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btDefaultMotionState*> movers_;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Microseconds per step over `steps` steps.
template <class Scene>
double time_steps(Scene& scene, int& s, int steps) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) scene.step(s++);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / steps;
}

// Steps for an instruction count: the only part of a run to collect.
template <class Scene>
[[gnu::noinline]] void measured_steps(Scene& scene, int steps) {
  for (int s = 0; s < steps; ++s) scene.step(s);
}

struct Args {
  int rounds = 15;
  std::vector<int> sizes = {100, 1000, 5000};
  std::string only;
  int steps = 100;
};

bool parse_args(int argc, char** argv, Args& args) {
  int& rounds = args.rounds;
  std::vector<int>& sizes = args.sizes;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--only" && i + 1 < argc) {
      args.only = argv[++i];
      if (args.only != "ours" && args.only != "collision" && args.only != "dynamics") return false;
    } else if (a == "--steps" && i + 1 < argc) {
      args.steps = std::atoi(argv[++i]);
      if (args.steps < 1) return false;
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::atoi(argv[++i]);
      if (rounds < 1) return false;
    } else if (a == "--sizes" && i + 1 < argc) {
      sizes.clear();
      for (char* tok = std::strtok(argv[++i], ","); tok; tok = std::strtok(nullptr, ",")) {
        int n = std::atoi(tok);
        if (n < 1) return false;
        sizes.push_back(n);
      }
      if (sizes.empty()) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse_args(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: physics_peer [--rounds N] [--sizes 100,1000,5000]\n"
                 "       physics_peer --only ours|collision|dynamics --sizes N --steps K\n");
    return 2;
  }
  const int rounds = args.rounds;
  const std::vector<int>& sizes = args.sizes;
  if (!args.only.empty()) {
    for (int n : sizes) {
      const auto layout = bench::physics_layout(n);
      if (args.only == "ours") {
        bench::OurPhysicsScene scene(layout);
        measured_steps(scene, args.steps);
      } else if (args.only == "collision") {
        CollisionWorldScene scene(layout);
        measured_steps(scene, args.steps);
      } else {
        DynamicsWorldScene scene(layout, false);
        measured_steps(scene, args.steps);
      }
      std::printf("%s: %d colliders, %d steps\n", args.only.c_str(), n, args.steps);
    }
    return 0;
  }
  std::printf("one physics step, median of %d interleaved rounds (us); ratio = ours / peer\n", rounds);
  std::printf("%9s %9s %14s %6s %14s %6s %14s %6s\n", "colliders", "ours", "collision", "ratio", "dynamics",
              "ratio", "dyn. asleep", "ratio");
  std::vector<std::string> summary;
  for (int n : sizes) {
    const auto layout = bench::physics_layout(n);
    bench::OurPhysicsScene ours(layout);
    CollisionWorldScene coll(layout);
    DynamicsWorldScene dyn(layout, false);
    DynamicsWorldScene sleepy(layout, true);
    // About 5 ms a round for each, whatever the size.
    const int steps = std::max(10, 500000 / n);
    std::vector<double> t_ours, t_coll, t_dyn, t_sleepy;
    int s_ours = 0, s_coll = 0, s_dyn = 0, s_sleepy = 0;
    for (int r = 0; r < rounds; ++r) {
      // The order turns each round, so none always runs first.
      for (int k = 0; k < 4; ++k) switch ((r + k) % 4) {
          case 0: t_ours.push_back(time_steps(ours, s_ours, steps)); break;
          case 1: t_coll.push_back(time_steps(coll, s_coll, steps)); break;
          case 2: t_dyn.push_back(time_steps(dyn, s_dyn, steps)); break;
          case 3: t_sleepy.push_back(time_steps(sleepy, s_sleepy, steps)); break;
        }
    }
    const double mo = median(t_ours), mc = median(t_coll), md = median(t_dyn), ms = median(t_sleepy);
    std::printf("%9d %9.2f %14.2f %6.2f %14.2f %6.2f %14.2f %6.2f\n", n, mo, mc, mo / mc, md, mo / md, ms, mo / ms);
    char line[160];
    std::snprintf(line, sizeof line, "peer %d %.3f %.3f %.3f %.3f", n, mo, mc, md, ms);
    summary.push_back(line);
  }
  for (const std::string& l : summary) std::printf("%s\n", l.c_str());
  return 0;
}
