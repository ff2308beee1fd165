/*
 * Runs pooled bullets, timed objects and a turret through simulated frames and checks when each
 * leaves its pool and when it comes back. FireScene builds the pool from templates, and the place
 * of a template in that list is the kind number used by every spawn and registry look-up on that
 * scene. TurretScene adds a character with a turret on top, so shots draw their bullet, flash and
 * sound emitter from the same pool. The turret tests also depend on the static CanStartGame gate,
 * which must be low when a scene begins.
 */
#include <gtest/gtest.h>

#include "level/disable_me_after_time.h"
#include "level/enemy_bullet_mover.h"
#include "level/game_starter.h"
#include "level/mob_enemy_controller.h"
#include "level/mob_player_turret.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "pool_scene.h"

using namespace platform;

namespace {

// The name matters more than the samples: plays_of finds a playback again by comparing it.
std::shared_ptr<AudioClip> test_clip(const char* name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(4410, 0.1f);
  return c;
}

// Projectiles (0), enemies (1), death effects (2), muzzle flashes (3), sound emitters (4).
struct FireScene : test::GameFixture {
  QuarnObjectPool* pool = nullptr;
  GameObject* bullet_tpl = tpl("Bullet");
  GameObject* effect_tpl = tpl("DeathEffect");
  GameObject* emitter_tpl = tpl("Emitter");
  GameObject* enemy_tpl = tpl("Enemy");
  // Components go onto the templates before make_pool runs, so that the pooled copies are made
  // with them.
  FireScene() {
    enemy_tpl->add_component<MobEnemyController>()->isMoveToWords = true;
    bullet_tpl->add_component<enemy_bullet_mover>();
    effect_tpl->add_component<DisableMeAfterTime>();
    emitter_tpl->add_component<AudioSource>();
    pool = test::make_pool(*this,
                           {{bullet_tpl, 4}, {enemy_tpl, 1}, {effect_tpl, 2}, {tpl("Muzzle"), 4}, {emitter_tpl, 4}});
  }
  // Counts playbacks in the null backend's record list, so a sound counts once for each time it
  // was started.
  int plays_of(std::string_view clip) {
    auto* backend = world.system<AudioSystem>().backend_as<NullAudioBackend>();
    int n = 0;
    for (const auto& r : backend->records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
};

TEST(Projectile, FliesAlongItsForwardAndReturnsAfterTwoSecondsOnEveryUse) {
  FireScene s;
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    // All four of the kind each round, so the second round reuses the same objects.
    GameObject* b = s.pool->SpawnPooledObj(0, {0, 0, 0}, Quat::euler(0, 90, 0));
    // With the first spawn this uses up all four bullets, so the next round must begin again with
    // object 0.
    for (int i = 0; i < 3; ++i) s.pool->SpawnPooledObj(0, {0, 0, 0}, {});
    ASSERT_EQ(b, s.pool->objRegistry[0].pooledObjs[0].get());
    // One second at speed 10 gives x = 10. The 0.2 tolerance covers one frame of travel, 10/60 =
    // 0.17.
    s.seconds(1);
    EXPECT_NEAR(b->transform().position().x, 10, 0.2f) << "speed 10 along its own forward (turned to +x)";
    EXPECT_NEAR(b->transform().position().z, 0, 1e-3);
    // The two checks sit on either side of the 2 s lifetime: still out at 1.95 s, back at 2.05 s.
    s.seconds(0.95f);
    EXPECT_TRUE(b->active_self());
    s.seconds(0.1f);
    EXPECT_FALSE(b->active_self());
    EXPECT_EQ(b->parent(), &s.pool->game_object());
  }
}

TEST(Projectile, StandsStillAndStaysOutWhileTheGameIsStopped) {
  FireScene s;
  GameObject* b = s.pool->SpawnPooledObj(0, {0, 0, 0}, {});
  s.world.set_time_scale(0);
  // Five seconds is well past the 2 s lifetime, so a lifetime counted in real time would have
  // returned the bullet.
  s.seconds(5);
  EXPECT_TRUE(b->active_self());
  EXPECT_EQ(b->transform().position(), Vec3{});
}

TEST(Projectile, AnyTriggerReturnsItAndAnEnemyDies) {
  FireScene s;
  GameObject* enemy = s.pool->SpawnPooledObj(1, {0, 0, 20}, {});
  GameObject* wall = s.object("wall");

  GameObject* b = s.pool->SpawnPooledObj(0, {}, {});
  // The handler is called directly, so no colliders or physics steps are needed. The wall has no
  // enemy component, yet the bullet still returns.
  b->get_component<enemy_bullet_mover>()->on_trigger_enter(*wall);
  EXPECT_FALSE(b->active_self());
  EXPECT_TRUE(enemy->active_self());

  b = s.pool->SpawnPooledObj(0, {}, {});
  b->get_component<enemy_bullet_mover>()->on_trigger_enter(*enemy);
  EXPECT_FALSE(b->active_self());
  EXPECT_FALSE(enemy->active_self()) << "the enemy died and went back to its pool";
  // Kind 2 is the death effect. The enemy's death takes the first one and places it where the
  // enemy stood.
  GameObject* effect = s.pool->objRegistry[2].pooledObjs[0].get();
  EXPECT_TRUE(effect->active_self());
  EXPECT_EQ(effect->transform().position(), (Vec3{0, 0, 20}));
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(TimedReturn, PooledObjectsGoBackToTheirOwnKindAfterTheirTimer) {
  struct Case {
    int kind;
    float timer;  // < 0: the defaults (pool 2, 1 s)
  };
  for (Case c : {Case{2, -1}, Case{4, 0.5f}, Case{3, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    test::GameFixture f;
    GameObject* tpl = f.tpl("Pooled");
    auto* ret = tpl->add_component<DisableMeAfterTime>();
    if (c.timer >= 0) {
      ret->MyPoolIndex = c.kind;
      ret->Timer = c.timer;
    }
    // All five kinds are filled with a dummy so that c.kind is a valid index. Only the kind under
    // test gets the template with the timer.
    std::vector<test::PoolKind> kinds(5, test::PoolKind{f.tpl("Other"), 1});
    kinds[c.kind] = {tpl, 2};
    QuarnObjectPool* pool = test::make_pool(f, kinds);
    const float timer = c.timer >= 0 ? c.timer : 1.0f;
    GameObject* e = pool->SpawnPooledObj(c.kind, {1, 2, 3}, {});
    // Looks 0.05 s before and after the timer, for example at 0.45 s and 0.55 s when it is 0.5 s.
    f.seconds(timer - 0.05f);
    EXPECT_TRUE(e->active_self());
    f.seconds(0.1f);
    EXPECT_FALSE(e->active_self());
    EXPECT_EQ(e->parent(), &pool->game_object());
    EXPECT_EQ(f.warnings_and_errors(), 0);
  }
}

TEST(TimedReturn, ATimerFromAnEarlierActivationDoesNotCutTheNextUseShort) {
  test::GameFixture f;
  GameObject* tpl = f.tpl("Flash");
  tpl->add_component<DisableMeAfterTime>()->MyPoolIndex = 0;
  // The pool wakes its objects when it makes them, which starts a timer each.
  QuarnObjectPool* pool = test::make_pool(f, {{tpl, 1}});
  f.seconds(0.5f);
  GameObject* flash = pool->SpawnPooledObj(0, {}, {});
  // The timer from the making would run out at 1.0 s. At 1.4 s the flash must still be on, and at
  // 1.05 s after the hand-out it must be gone.
  f.seconds(0.9f);
  EXPECT_TRUE(flash->active_self()) << "1.4 s after the making, 0.9 s after the hand-out";
  f.seconds(0.15f);
  EXPECT_FALSE(flash->active_self());
}

struct TurretScene : FireScene {
  GameObject* character = object("Character");
  GameObject* turret_obj = object("Turret", character);
  MobPlayerTurret* turret = nullptr;
  TurretScene() {
    turret_obj->transform().set_position({1, 0, 5});
    turret_obj->transform().set_euler_angles({0, 45, 0});
    turret = turret_obj->add_component<MobPlayerTurret>();
    turret->MyFireClip = test_clip("fire");
  }
};

TEST(Turret, HoldsFireUntilTheGateIsRaised) {
  TurretScene s;
  s.seconds(1);
  EXPECT_EQ(s.pool->objRegistry[0].nextActive, 0);
  EXPECT_EQ(s.plays_of("fire"), 0);
}

TEST(Turret, FiresAtOnceThenEveryFifthOfASecondFromItsMuzzle) {
  TurretScene s;
  // Nothing in the scene sets ShootPose, so the turret has taken its own object as the muzzle.
  EXPECT_EQ(s.turret->ShootPose.get(), s.turret_obj);
  game_starter::CanStartGame = true;
  s.frames(1);
  EXPECT_EQ(s.plays_of("fire"), 1) << "NextFire starts at 0: the first frame fires";
  GameObject* bullet = s.turret->Bullet.get();
  ASSERT_NE(bullet, nullptr);
  EXPECT_TRUE(bullet->active_self());
  EXPECT_EQ(s.turret->MuzzlePartiical.get(), s.pool->objRegistry[3].pooledObjs[0].get());
  EXPECT_EQ(s.turret->MuzzlePartiical->transform().position(), (Vec3{1, 0, 5}));
  EXPECT_LT(angle_between(s.turret->MuzzlePartiical->transform().rotation(), Quat::euler(0, 45, 0)), 0.01f);
  GameObject* emitter = s.pool->objRegistry[4].pooledObjs[0].get();
  EXPECT_TRUE(emitter->active_self());
  EXPECT_EQ(emitter->transform().position(), (Vec3{1, 0, 5}));

  // With 0.03 s frames a shot needs more than 0.2 s: every 7th frame.
  s.frames(6, 0.03f);
  EXPECT_EQ(s.plays_of("fire"), 1);
  s.frames(1, 0.03f);
  EXPECT_EQ(s.plays_of("fire"), 2);
  // 21 frames are three rounds of seven, so the two shots so far become five.
  s.frames(7 * 3, 0.03f);
  EXPECT_EQ(s.plays_of("fire"), 5);
}

TEST(Turret, StopsWhenTheGameStopsOrTheCharacterIsOff) {
  TurretScene s;
  game_starter::CanStartGame = true;
  s.frames(1);
  s.world.set_time_scale(0);
  s.seconds(2);
  EXPECT_EQ(s.plays_of("fire"), 1);
  // The clock runs again before the character goes off, so the second half depends on the inactive
  // parent alone.
  s.world.set_time_scale(1);
  s.character->set_active(false);
  s.seconds(2);
  EXPECT_EQ(s.plays_of("fire"), 1);
}

}  // namespace
