#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/particles.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60;

// Bursts that are on (placed or waiting for their place) and within their lifetime.
const ParticleSystem::Burst* live_burst(World& w, int index = 0) {
  const ParticleSystem* ps = w.find_system<ParticleSystem>();
  if (!ps) return nullptr;
  int k = 0;
  for (const auto& b : ps->bursts())
    if (b.live && ParticleSystem::age(b, w.time()) <= b.settings.lifetime && k++ == index) return &b;
  return nullptr;
}

// A burst component set up before its object wakes (switching on bursts by default).
ParticleBurst* make_burst(World& w, const char* name, bool on_enable_burst) {
  GameObject* o = w.create_object(name);
  o->set_active(false);
  auto* b = o->add_component<ParticleBurst>();
  b->on_enable_burst = on_enable_burst;
  o->set_active(true);
  return b;
}

int live_count(World& w) {
  int n = 0;
  while (live_burst(w, n)) ++n;
  return n;
}

// A pool switches an object on, then places it: the burst must start where
// the object was put, not where it was parked.
TEST(ParticleBurst, StartsWhereAPooledObjectIsPlacedAfterItsActivation) {
  World world;
  GameObject* fx = &make_burst(world, "effect", false)->game_object();
  fx->get_component<ParticleBurst>()->on_enable_burst = true;
  fx->set_active(false);
  world.step(kFrame);
  ASSERT_EQ(live_count(world), 0);

  fx->set_active(true);
  fx->transform().set_position({4, 1, 30});
  const ParticleSystem::Burst* b = live_burst(world);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(ParticleSystem::age(*b, world.time()), 0) << "waits for its place";
  world.step(kFrame);
  b = live_burst(world);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->origin, Vec3(4, 1, 30));
}

// A pool makes its objects and parks them (switched off) in one frame: no
// puff at the pool's place at level start.
TEST(ParticleBurst, SwitchedOnAndOffInOneFrameShowsNothing) {
  World world;
  GameObject* fx = world.create_object("pooled effect");
  fx->add_component<ParticleBurst>();
  fx->set_active(false);
  EXPECT_EQ(live_count(world), 1) << "waiting for the end of the frame";
  world.step(kFrame);
  EXPECT_EQ(live_count(world), 0);
}

// A gate switched off as it is passed still flashes, and the flash goes out
// after its lifetime on its own clock: game time, or real time for the
// moment the game stops at the finish.
TEST(ParticleBurst, OutlivesItsObjectAndEndsOnItsOwnClock) {
  struct Case {
    const char* name;
    bool real_time;
    float time_scale;
    bool live_after;
  };
  for (Case c : {Case{"game time, running", false, 1, false}, Case{"game time, stopped", false, 0, true},
                 Case{"real time, stopped", true, 0, false}}) {
    SCOPED_TRACE(c.name);
    World world;
    auto* burst = make_burst(world, "gate", false);
    GameObject* gate = &burst->game_object();
    gate->transform().set_position({1, 0, 5});
    burst->on_disable_burst = true;
    burst->settings.lifetime = 0.5f;
    burst->settings.real_time = c.real_time;
    world.step(kFrame);
    EXPECT_EQ(live_count(world), 0) << "switching on bursts nothing here";

    gate->set_active(false);
    world.set_time_scale(c.time_scale);
    ASSERT_EQ(live_count(world), 1);
    EXPECT_EQ(live_burst(world)->origin, Vec3(1, 0, 5)) << "placed at once: the object is where it was";
    ParticleSystem::Speck sp;
    EXPECT_TRUE(ParticleSystem::speck(*live_burst(world), 0, 0.1f, sp));
    for (int i = 0; i < 40; ++i) world.step(kFrame);
    EXPECT_EQ(live_count(world), c.live_after ? 1 : 0);
  }
}

TEST(ParticleBurst, ContactsOfTheNamedTagBurst) {
  World world;
  auto* burst = make_burst(world, "finish", false);
  burst->on_contact_tag = "Player";
  GameObject* player = world.create_object("player");
  player->set_tag("Player");
  GameObject* stray = world.create_object("stray");
  burst->on_collision_enter(*stray);
  EXPECT_EQ(live_count(world), 0);
  burst->on_collision_enter(*player);
  burst->on_trigger_enter(*player);
  EXPECT_EQ(live_count(world), 2);
}

// Specks fly within the cone around the burst's forward axis, slow down,
// fall, shrink and fade; the same burst gives the same specks every time.
TEST(ParticleSystem, SpecksKeepToTheirConeAndLifetime) {
  ParticleSystem::Burst b;
  b.settings.count = ParticleSettings::kMaxSpecks;
  b.settings.spread = 30;
  b.settings.gravity = 0;
  b.settings.lifetime = 1;
  b.origin = {0, 0, 0};
  b.rotation = Quat::euler(0, 90, 0);  // forward is +x
  b.serial = 7;
  b.live = true;
  const Vec3 forward = b.rotation * Vec3::forward();
  int shown = 0;
  for (int i = 0; i < b.settings.count; ++i) {
    ParticleSystem::Speck early, late, again;
    ASSERT_TRUE(ParticleSystem::speck(b, i, 0.2f, early));
    ASSERT_TRUE(ParticleSystem::speck(b, i, 0.2f, again));
    EXPECT_EQ(early.position, again.position);
    Vec3 dir = early.position.normalized();
    EXPECT_GE(dot(dir, forward), std::cos(30 * kDegToRad) - 1e-4f) << "speck " << i;
    if (ParticleSystem::speck(b, i, 0.9f, late)) {
      ++shown;
      EXPECT_LT(late.color.a, early.color.a);
      EXPECT_LT(late.size, early.size);
      // Drag: the second 0.7 s covers less than the first 0.2 s would at its start speed.
      EXPECT_LT(distance(late.position, early.position), early.position.length() / 0.2f * 0.7f);
    }
  }
  EXPECT_GT(shown, 0);
  ParticleSystem::Speck out;
  EXPECT_FALSE(ParticleSystem::speck(b, 0, 1.01f, out)) << "past its lifetime";
  EXPECT_FALSE(ParticleSystem::speck(b, b.settings.count, 0.5f, out)) << "past its count";

  // Gravity pulls down over time.
  b.settings.gravity = -10;
  b.settings.spread = 0;
  ParticleSystem::Speck fallen;
  ASSERT_TRUE(ParticleSystem::speck(b, 0, 0.5f, fallen));
  EXPECT_NEAR(fallen.position.y, -1.25f, 1e-3f);
}

// The ring holds a fixed number of bursts: more give the oldest away, and a
// scene change ends them all.
TEST(ParticleSystem, TheOldestBurstGivesWayAndASceneChangeEndsAll) {
  World world;
  auto* burst = make_burst(world, "fx", false);
  GameObject* o = &burst->game_object();
  burst->settings.lifetime = 60;
  for (int i = 0; i < ParticleSystem::kMaxBursts + 5; ++i) {
    o->transform().set_position({static_cast<float>(i), 0, 0});
    burst->burst();
  }
  EXPECT_EQ(live_count(world), ParticleSystem::kMaxBursts);
  float lowest = 1e9f;
  for (const auto& b : world.find_system<ParticleSystem>()->bursts()) lowest = std::min(lowest, b.origin.x);
  EXPECT_EQ(lowest, 5) << "the first five went";
  world.system<ParticleSystem>().scene_unloaded(world);
  EXPECT_EQ(live_count(world), 0);
}

// The end of frame places only the bursts that wait, from a list of their
// slots that can run out: however many wait, and whether their slots were
// taken again within the frame, each one kept starts where its object was
// put, and none is left waiting.
TEST(ParticleSystem, EveryWaitingBurstTakesItsPlaceHoweverManyWait) {
  constexpr int kSlots = ParticleSystem::kMaxBursts;
  for (int waiting : {3, kSlots, kSlots + 1, 2 * kSlots + 7}) {
    SCOPED_TRACE(waiting);
    World world;
    std::vector<GameObject*> fx;
    for (int i = 0; i < waiting; ++i) {
      fx.push_back(&make_burst(world, "pooled effect", true)->game_object());
      fx.back()->set_active(false);
    }
    world.step(kFrame);
    ASSERT_EQ(live_count(world), 0);
    for (int i = 0; i < waiting; ++i) {
      fx[i]->set_active(true);
      fx[i]->transform().set_position({static_cast<float>(i), 2, 30});
    }
    world.step(kFrame);
    const int kept = std::min(waiting, kSlots);
    EXPECT_EQ(live_count(world), kept);
    std::vector<float> xs;
    for (const auto& b : world.find_system<ParticleSystem>()->bursts())
      if (b.live) {
        EXPECT_GE(ParticleSystem::age(b, world.time()), 0) << "placed";
        EXPECT_EQ(b.origin.y, 2);
        xs.push_back(b.origin.x);
      }
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(static_cast<int>(xs.size()), kept);
    EXPECT_EQ(xs.front(), static_cast<float>(waiting - kept)) << "the newest ones kept";
    EXPECT_EQ(xs.back(), static_cast<float>(waiting - 1));
  }
}

}  // namespace
}  // namespace platform
