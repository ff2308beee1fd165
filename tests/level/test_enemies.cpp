/*
 * Checks how released enemies run to their points, lose the level on arrival and return to the
 * pool when killed. Most tests let release_one start a level with a single spawner, then step time
 * and read the enemy's transform, the fail panel and the request count. That count is kept on the
 * CountingEnemy class, so it covers all enemies together.
 */
#include <gtest/gtest.h>

#include "enemy_scene.h"

using namespace platform;
using test::CountingEnemy;
using test::EnemyScene;
using test::EnemySceneOptions;

namespace {

constexpr int kLevelEndInterstitial = 4;

// The character at (0, 0, 20), its point on it, a spawner 20 units back at
// the origin: the enemy runs 20 units along +z.
MobEnemyController* release_one(EnemyScene& s, Vec3 spawner = {}) {
  s.add_spawner(spawner, 100);
  s.start_level();
  s.frames(1);
  auto run = s.running();
  // Anything but exactly one running enemy gives null, so callers assert on the result before
  // using it.
  return run.size() == 1 ? run[0] : nullptr;
}

// A stopped clock alone is not a loss; the fail panel must be open as well.
bool lost(EnemyScene& s) { return s.world.time().time_scale == 0 && s.fail_panel->active_self(); }

}  // namespace

TEST(Enemy, RunsAtTheEntrySpeedOverTheMeshOrAtItsOwnSpeedStraight) {
  struct Case {
    const char* what;
    bool navigating;
    float speed;  // units per second expected
    float tolerance;
  } cases[] = {
      {"navigating, entry speed 5", true, 5, 0.25f},
      {"straight, Speed 10, entry ignored", false, 10, 1e-3f},
  };
  // Level 1 is the second catalogue entry, so the navigating enemy is expected at 5 and not 3.5,
  // while the straight one keeps its own 10.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The point lies far enough ahead not to be reached in the two seconds.
    EnemyScene s(
        {.navigating = c.navigating, .straight_speed = 10, .catalogue = {3.5f, 5}, .level = 1, .points = {{0, 0, 40}}});
    MobEnemyController* mob = release_one(s);
    ASSERT_NE(mob, nullptr);
    s.seconds(1);  // past the agent's acceleration
    const Vec3 from = mob->transform().position();
    // After two seconds the faster enemy has covered about 20 of the 40 units, so arrival cannot
    // cut the measured second short.
    s.seconds(1);
    const Vec3 to = mob->transform().position();
    EXPECT_NEAR(distance(from, to), c.speed, c.tolerance);
    EXPECT_GT(to.z, from.z) << "toward its point";
    EXPECT_NEAR(to.x, 0, 0.05f);
    EXPECT_FALSE(lost(s));
  }
}

TEST(Enemy, NavigatingEnemyFollowsItsPointAndLosesTheLevelOnArrival) {
  EnemyScene s({.navigating = true, .catalogue = {3.5f, 5}});
  MobEnemyController* mob = release_one(s);
  ASSERT_NE(mob, nullptr);
  auto* agent = mob->game_object().get_component<NavigationAgent>();
  s.frames(1);
  EXPECT_EQ(agent->destination(), s.points[0]->transform().position());

  // The points move with the character; the destination follows every frame.
  s.points[0]->transform().set_position({3, 0, 18});
  s.frames(1);
  EXPECT_EQ(agent->destination(), (Vec3{3, 0, 18}));

  // From the origin to (3, 0, 18) is about 18.2 units, 5.2 seconds even at the slower entry's 3.5,
  // so six leave room for acceleration. The wait counts unscaled time and therefore ends although
  // the loss stops the game.
  s.seconds(6);
  EXPECT_LT(distance(mob->transform().position(), s.points[0]->transform().position()), 0.2f);
  EXPECT_TRUE(lost(s));
  EXPECT_EQ(CountingEnemy::requests, 1);
}

TEST(Enemy, LosesTheLevelOnlyWithinPointTwoOfItsPoint) {
  struct Case {
    float gap;
    bool loses;
  } cases[] = {{0.25f, false}, {0.2f, false}, {0.15f, true}, {0, true}};
  // With no speed the enemy stays at its spawner, so the gap is the distance tested. The limit is
  // strict: 0.2 itself does not lose, 0.15 does.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    // A straight mover that does not move, released c.gap short of its point.
    EnemyScene s({.straight_speed = 0, .points = {{0, 0, c.gap}}});
    ASSERT_NE(release_one(s), nullptr);
    s.frames(1);
    EXPECT_EQ(lost(s), c.loses);
    EXPECT_EQ(CountingEnemy::requests, c.loses ? 1 : 0);
    EXPECT_EQ(MobEnemyController::Called, c.loses);
  }
}

TEST(Enemy, TwoEnemiesReachingTheirPointsRequestTheInterstitialOnce) {
  EnemyScene s;
  // Must exist before the release, because the enemies look it up when they are activated.
  GameObject* ads = s.object("Ads");
  ads->set_tag("ads_obj");
  s.add_spawner({-2, 0, 0}, 100);
  s.add_spawner({2, 0, 0}, 100);
  s.start_level();
  s.frames(1);
  // The spawners lie at x -2 and 2, equally far from a point on the z axis, which is why both
  // enemies arrive together.
  auto run = s.running();
  ASSERT_EQ(run.size(), 2u);
  for (MobEnemyController* mob : run) EXPECT_EQ(mob->ads_obj.get(), ads) << "found by its tag on activation";

  s.seconds(3);  // both arrive on the same frame
  for (MobEnemyController* mob : run)
    EXPECT_LT(distance(mob->transform().position(), s.points[0]->transform().position()), 0.2f);
  EXPECT_TRUE(lost(s));
  EXPECT_EQ(CountingEnemy::requests, 1);
  EXPECT_EQ(CountingEnemy::last_type, kLevelEndInterstitial);
  s.seconds(1);
  EXPECT_EQ(CountingEnemy::requests, 1);
}

TEST(Enemy, StandingAtItsPointHoldsTheGameStoppedAndThePanelOpen) {
  // 0.1 is inside the 0.2 limit, so the enemy counts as arrived from its release.
  EnemyScene s({.points = {{0, 0, 0.1f}}});
  ASSERT_NE(release_one(s), nullptr);
  s.frames(1);
  ASSERT_TRUE(lost(s));

  // Whatever resumes the game or closes the panel, the next frame undoes it.
  s.world.set_time_scale(1);
  s.fail_panel->set_active(false);
  s.frames(1);
  EXPECT_TRUE(lost(s));
  s.seconds(2);
  EXPECT_TRUE(lost(s));
  // Holding the loss frame after frame must not ask for the interstitial again.
  EXPECT_EQ(CountingEnemy::requests, 1);
}

TEST(Enemy, KilledEnemyReturnsToThePoolAndComesBackFromTheSpawnerWithANewPoint) {
  // With a single enemy in the pool, the second release has to hand out the same object.
  EnemyScene s({.navigating = true, .enemies = 1, .points = {{-3, 0, 20}}});
  EnemySpawner* sp = s.add_spawner({}, 2);
  s.start_level();
  s.frames(1);
  ASSERT_EQ(s.running().size(), 1u);
  GameObject* enemy = s.enemies()[0];
  auto* mob = enemy->get_component<MobEnemyController>();
  s.seconds(1);
  const Vec3 at = enemy->transform().position();
  ASSERT_GT(at.z, 1) << "it was running";

  // As a projectile kills it.
  ASSERT_TRUE(s.world.call_method(mob, "OffMe"));
  EXPECT_FALSE(enemy->active_self());
  EXPECT_EQ(enemy->parent(), &s.pool->game_object());
  GameObject* effect = test::pooled(*s.pool, kPoolDeathEffect)[0];
  EXPECT_TRUE(effect->active_self());
  EXPECT_EQ(effect->transform().position(), at);
  GameObject* emitter = test::pooled(*s.pool, kPoolSoundEmitter)[1];  // [0] played the release
  EXPECT_EQ(emitter->transform().position(), at);
  // Either death clip may be picked, so the sum is checked.
  EXPECT_EQ(s.plays_of("death_a") + s.plays_of("death_b"), 1);
  EXPECT_FALSE(lost(s));

  // The character's points have changed by the next release.
  GameObject* other = s.object("OtherPoint");
  other->transform().set_position({3, 0, 20});
  s.levels->MyPlayerPoints = {other};
  // Stops on the frame of the second release, since further frames would carry the enemy away from
  // the spawner. The cap of 120 frames, two seconds, keeps a missing release from looping forever.
  for (int i = 0; i < 120 && s.releases() < 2; ++i) s.frames(1);
  ASSERT_EQ(s.releases(), 2);
  EXPECT_TRUE(enemy->active_self());
  EXPECT_LT(distance(enemy->transform().position(), sp->transform().position()), 0.05f) << "from the spawner";
  EXPECT_EQ(mob->MovementTarget.get(), other);
  // The old point was at x -3 and the new one is at 3, so the sign of x tells which one it runs
  // to.
  s.seconds(1);
  EXPECT_GT(enemy->transform().position().x, 0.2f) << "toward the new point";
  EXPECT_GT(enemy->transform().position().z, 1);
}
