/*
 * Places enemy spawners at chosen distances from the character and counts what they release. A
 * spawner works only once the level has started and it has found the character. From then on,
 * distance decides whether it waits, releases enemies at its rate, or switches itself off for
 * good. Later tests look at the released enemy itself: its pose, its target point and, for
 * navigating enemies, the agent speed taken from the level's catalogue entry.
 */
#include <gtest/gtest.h>

#include <set>

#include "enemy_scene.h"

using namespace platform;
using test::EnemyScene;
using test::EnemySceneOptions;

namespace {

// The character stands at (0, 0, 20); a spawner at (0, 0, 20 - d) is d away.
Vec3 spawner_at(float d) { return {0, 0, 20 - d}; }

}  // namespace

TEST(Spawner, ReleasesOnlyWhileTheCharacterIsBetweenTenAndTwentyFiveUnits) {
  struct Case {
    float distance;
    bool releases;
    // Both limits are exclusive for releasing. At 25 or more the spawner waits and stays on, while
    // at 10 or less it switches itself off.
    bool stays_on;
  } cases[] = {
      {30.0f, false, true}, {25.0f, false, true},  {24.9f, true, true},
      {10.1f, true, true},  {10.0f, false, false}, {3.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EnemyScene s;
    EnemySpawner* sp = s.add_spawner(spawner_at(c.distance), 1);
    s.start_level();
    s.frames(1);
    EXPECT_EQ(s.releases(), c.releases ? 1 : 0);
    EXPECT_EQ(s.running().size(), c.releases ? 1u : 0u);
    EXPECT_EQ(sp->game_object().active_self(), c.stays_on);
  }
}

TEST(Spawner, ReleasesAtOnceThenOncePerSpawnRate) {
  {
    // Checked between frames well clear of the release times (frame 1, ~31, ~61, ~91).
    EnemyScene s;
    s.add_spawner(spawner_at(24.9f), 0.5f);
    s.start_level();
    s.frames(1);
    EXPECT_EQ(s.releases(), 1) << "NextSpawn starts at 0";
    // Frame 28 is still short of the second release near frame 31. The next waits end at frame 34,
    // just after it, and at frame 100, after the fourth near 91 and before a fifth near 121.
    s.frames(27);
    EXPECT_EQ(s.releases(), 1);
    s.frames(6);
    EXPECT_EQ(s.releases(), 2);
    s.frames(66);
    EXPECT_EQ(s.releases(), 4);
  }
  {
    // With no rate set, every frame in range releases one.
    EnemyScene s({.enemies = 8});
    // The scene asks for eight enemies, so six releases in a row do not exhaust the pool.
    s.add_spawner(spawner_at(20), 0);
    s.start_level();
    s.frames(6);
    EXPECT_EQ(s.releases(), 6);
  }
}

TEST(Spawner, OnceOffStaysOffWhenTheCharacterMovesAway) {
  EnemyScene s;
  EnemySpawner* sp = s.add_spawner(spawner_at(20), 0.5f);
  s.start_level();
  s.frames(1);
  ASSERT_EQ(s.releases(), 1);
  // Nine units is inside the switch-off distance of 10.
  s.player->transform().set_position(sp->transform().position() + Vec3{0, 0, 9});
  s.frames(1);
  EXPECT_FALSE(sp->game_object().active_self());
  // Twenty units would be in range again, and two seconds at a rate of 0.5 would show further
  // releases if the spawner still worked.
  s.player->transform().set_position(sp->transform().position() + Vec3{0, 0, 20});
  s.seconds(2);
  EXPECT_FALSE(sp->game_object().active_self());
  EXPECT_EQ(s.releases(), 1);
}

TEST(Spawner, WaitsForTheGateAndLooksUpACharacterThatCameLate) {
  EnemyScene s;
  // With the character inactive, the spawners find no player when they are added, as the null
  // check below confirms.
  s.player->set_active(false);  // the characters are off until the start button
  EnemySpawner* sp = s.add_spawner(spawner_at(20), 0.1f);
  // At 5 units this one should switch off, but only after the gate is up and the character has
  // been found.
  EnemySpawner* close = s.add_spawner(spawner_at(5), 0.1f);
  EXPECT_EQ(sp->player.get(), nullptr);

  s.player->set_active(true);
  s.seconds(1);
  EXPECT_EQ(s.releases(), 0) << "gate low: nothing spawns";
  EXPECT_TRUE(close->game_object().active_self()) << "gate low: nothing switches off either";

  s.start_level();
  s.frames(1);
  EXPECT_EQ(sp->player.get(), s.player) << "found by its tag";
  EXPECT_EQ(s.releases(), 0) << "the frame of the look-up does nothing else";
  EXPECT_TRUE(close->game_object().active_self());
  // Now that the character is known, the distance is acted on: the spawner at 20 releases and the
  // one at 5 switches off.
  s.frames(1);
  EXPECT_EQ(s.releases(), 1);
  EXPECT_FALSE(close->game_object().active_self());
}

TEST(Spawner, ReleasedEnemyStartsAtTheSpawnPoseAgainstTheCharacter) {
  EnemyScene s;
  // The rate of 5 s rules out a second release, and the yaw of 90 shows that the spawner's
  // rotation is passed on too.
  EnemySpawner* sp = s.add_spawner(spawner_at(20), 5, 90);
  s.start_level();
  s.frames(1);
  auto run = s.running();
  ASSERT_EQ(run.size(), 1u);
  MobEnemyController* mob = run[0];
  // It moved one frame's worth toward its point since.
  EXPECT_NEAR(distance(mob->transform().position(), sp->transform().position()), 0, 10 * s.kFrame + 1e-4f);
  EXPECT_NEAR(mob->transform().euler_angles().y, 90, 1e-3f);
  EXPECT_EQ(mob->TargetPlayer.get(), s.player);
  EXPECT_EQ(mob->MovementTarget.get(), s.points[0]);

  GameObject* emitter = test::pooled(*s.pool, kPoolSoundEmitter)[0];
  EXPECT_TRUE(emitter->active_self());
  EXPECT_EQ(emitter->transform().position(), sp->transform().position());
  EXPECT_EQ(s.plays_of("spawn"), 1);
}

TEST(Spawner, TargetIsDrawnFromAllOfTheCharactersPoints) {
  EnemyScene s({.enemies = 40, .points = {{-2, 0, 20}, {0, 0, 20}, {2, 0, 20}}});
  s.add_spawner(spawner_at(20), 0);
  s.start_level();
  // Rate 0 gives 40 draws in 40 frames. If the three points are equally likely, the chance of
  // missing one is about 3 x (2/3)^40, less than one in a million.
  s.frames(40);
  std::set<GameObject*> used;
  for (MobEnemyController* mob : s.running()) used.insert(mob->MovementTarget.get());
  EXPECT_EQ(used, (std::set<GameObject*>{s.points.begin(), s.points.end()}));
}

TEST(Spawner, NavigatingEnemyGetsTheSpeedOfTheLevelsEntryAndAnEnabledAgent) {
  // Catalogue entries 0..6 with speeds 1..7. A level past the end built its
  // path from a random entry nobody kept; its enemies run at the last entry's speed.
  struct Case {
    // A zero-based index into the catalogue: level 1 gives speed 2. Levels 7 and 40 lie past entry
    // 6, so both get its speed of 7.
    int level;
    float speed;
  } cases[] = {{0, 1}, {1, 2}, {6, 7}, {7, 7}, {40, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EnemyScene s({.navigating = true, .catalogue = {1, 2, 3, 4, 5, 6, 7}, .level = c.level});
    s.add_spawner(spawner_at(20), 5);
    s.start_level();
    s.frames(1);
    auto run = s.running();
    ASSERT_EQ(run.size(), 1u);
    auto* agent = run[0]->game_object().get_component<NavigationAgent>();
    // The agent must be the enemy's own component, and the release must have switched it on.
    EXPECT_EQ(run[0]->MyAgent.get(), agent);
    EXPECT_FLOAT_EQ(agent->speed, c.speed);
    EXPECT_TRUE(agent->enabled());
    // The other pooled enemies keep theirs off.
    EXPECT_FALSE(s.enemies()[1]->get_component<NavigationAgent>()->enabled());
  }
}
