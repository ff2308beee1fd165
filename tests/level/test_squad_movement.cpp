/*
 * Moves the player's squad character through fixed physics steps and follows a win from touching
 * the finish to the saved reward. RunScene steers by sending joystick events, as the input manager
 * would, and reads the character's position. WinScene adds a result panel, labels, sounds and a
 * finish, so a collision can stop the game, wait in real time, then show the panel and pay. The
 * gate and the time scale both have to allow movement, and the win itself sets the time scale to
 * 0. The last tests replace or preload the preference store to check how the reward is written and
 * what happens at the integer limit.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "squad_fixture.h"
#include "state/prefs.h"

using namespace platform;

namespace {

struct RunScene : test::SquadFixture {
  test::Squad squad = test::make_squad(*this);
  Vec3 pos() const { return squad.character->transform().position(); }
  // Raises the event directly on the input object, so the value takes the same route to the
  // movement as a touch would.
  void steer(Vec2 d) { squad.input->OnTouchScreenJoystickEvent(d); }
};

TEST(SquadMovement, StandsStillUntilTheGameRuns) {
  struct Case {
    const char* name;
    bool gate;
    float time_scale;
  };
  // Each case blocks movement with one condition while the other allows it, so both have to be
  // checked by the movement.
  const Case cases[] = {
      {"before the start button, joystick held", false, 1},
      {"started, but the game is stopped", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunScene s;
    game_starter::CanStartGame = c.gate;
    s.world.set_time_scale(c.time_scale);
    s.steer({1, 0});
    s.steps(50);
    // Compared exactly: even a small drift from gravity or leftover velocity counts as movement.
    EXPECT_EQ(s.pos(), (Vec3{0, test::kStandHeight, 0}));
  }
}

TEST(SquadMovement, RunsStraightAlongThePathAtWalkSpeed) {
  struct Case {
    float walk_speed, yaw;
  };
  // The last two cases turn the character, yet the expected direction stays +z: the path sets the
  // course, not the facing.
  const Case cases[] = {{3, 0}, {5, 0}, {3, 90}, {3, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE("walkSpeed " + std::to_string(c.walk_speed) + ", facing " + std::to_string(c.yaw));
    RunScene s;
    s.squad.movement->walkSpeed = c.walk_speed;
    s.squad.character->transform().set_euler_angles({0, c.yaw, 0});
    game_starter::CanStartGame = true;
    s.steer({0, 0});  // joystick released
    // At walkSpeed 3 this should give 2 x 3 x 1.02 = 6.12 units.
    s.steps(100);     // two seconds
    // walkSpeed per second from the move, and the small forward velocity
    // (walkSpeed x step) on top of it.
    EXPECT_NEAR(s.pos().z, 2 * c.walk_speed * (1 + test::SquadFixture::kStep), 1e-3f);
    EXPECT_NEAR(s.pos().x, 0, 1e-5f);
    EXPECT_NEAR(s.pos().y, test::kStandHeight, 1e-3f) << "kept on the floor";
  }
}

TEST(SquadMovement, FullDeflectionGivesFourPointTwoUnitsASecondSideways) {
  struct Case {
    Vec2 stick;
    float sideways;  // units per second
  };
  // 50 steps are one second, so the distance equals the speed. Forward stays at 3 x 1.02 = 3.06
  // whatever the stick does.
  const Case cases[] = {
      {{1, 0}, 4.2f},
      {{-1, 0}, -4.2f},
      {{0.2f, 0}, 4.2f},  // any deflection is full deflection
      {{0, 1}, 0},        // up and down on the stick do not steer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sideways);
    RunScene s;
    game_starter::CanStartGame = true;
    s.steer(c.stick);
    s.steps(50);
    EXPECT_NEAR(s.pos().x, c.sideways, 1e-3f);
    EXPECT_NEAR(s.pos().y, test::kStandHeight, 1e-3f);
    EXPECT_NEAR(s.pos().z, 3.06f, 1e-3f) << "forward is untouched";
  }
}

TEST(SquadMovement, ListensToTheStickOnlyWhileActive) {
  RunScene s;
  // The gate is still low. The direction is stored anyway, so a stick held before the start
  // already counts when the run begins.
  s.steer({1, 0});
  EXPECT_EQ(s.squad.movement->inputDirection, (Vec2{1, 0}));
  s.squad.character->set_active(false);
  // Not heard while the character is off, so the last direction stays in place.
  s.steer({-1, 0});
  EXPECT_EQ(s.squad.movement->inputDirection, (Vec2{1, 0}));
  s.squad.character->set_active(true);
  // Going off and on must remove and add the handler in pairs. A leftover subscription would make
  // this 2.
  EXPECT_EQ(InputManager::onDirectionInputEvent.size(), 1u) << "subscribed once, not twice";
  s.steer({0, 0});
  EXPECT_EQ(s.squad.movement->inputDirection, Vec2{});
}

// The character with the level-complete panel and its two labels.
struct WinScene : RunScene {
  GameObject* panel = object("LevelCompletePanel");
  Text* coins = object("Coins", panel)->add_component<Text>();
  Text* killed = object("Killed", panel)->add_component<Text>();
  GameObject* finish = object("Finish");
  WinScene() {
    panel->set_active(false);
    squad.movement->levelCompletePanel = panel;
    squad.movement->game_end_total_coins = coins;
    squad.movement->game_end_enimies_killed_count = killed;
    // Either clip may be the one that plays, which is why victory_sounds adds up both names.
    squad.movement->VicSound = {test::clip("victory_a"), test::clip("victory_b")};
    finish->set_tag("Victory");
    // Known starting values: a single win must lead to 10 plus the reward and to level 4.
    prefs.set_int("total_coins", 10);
    prefs.set_int("levels_unlocked", 3);
  }
  int victory_sounds() { return plays_of("victory_a") + plays_of("victory_b"); }
};

TEST(Victory, RunningIntoTheFinishStopsTheGameAndPaysOnceAfterOneAndAHalfRealSeconds) {
  WinScene s;
  s.finish->transform().set_position({0, test::kStandHeight, 2});
  // Ten units wide so the run cannot pass beside it. Half a unit deep, its near face is at z =
  // 1.75.
  s.finish->add_component<BoxCollider>()->size = {10, 1, 0.5f};
  GameObject* enemy = s.object("Enemy");
  enemy->set_tag("Flesh");
  s.squad.movement->on_collision_enter(*enemy);
  EXPECT_FALSE(s.squad.movement->CalledComplete) << "only the finish wins";

  game_starter::CanStartGame = true;
  // Four seconds of steps at most, while the finish is reached in well under one. Without the
  // limit, a missed collision would loop forever.
  int guard = 0;
  while (s.world.time().time_scale > 0 && ++guard < 200) s.steps(1);
  ASSERT_TRUE(s.squad.movement->CalledComplete);
  EXPECT_LT(s.pos().z, 2.0f);
  EXPECT_EQ(s.victory_sounds(), 1);
  GameObject* sound = s.world.find("VictorySound");
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(sound->get_component<AudioSource>(), nullptr);
  // Changed after the sound has started, to show that the volume is followed and not just read
  // once.
  s.prefs.set_float("sound_value", 0.35f);
  s.frames(1);
  EXPECT_FLOAT_EQ(sound->get_component<AudioSource>()->volume, 0.35f) << "the victory sound follows the sound volume";

  s.squad.movement->on_collision_enter(*s.finish);  // touched again
  EXPECT_EQ(s.victory_sounds(), 1);

  // With the frame above, about 1.47 s have passed, just short of the 1.5 s delay. The next wait
  // takes it to about 1.57 s. The time scale is 0 throughout, so a delay in game time would never
  // end.
  s.seconds(1.45f);
  EXPECT_FALSE(s.panel->active_self());
  EXPECT_EQ(s.prefs.get_int("total_coins"), 10);
  s.seconds(0.1f);
  EXPECT_TRUE(s.panel->active_self());
  EXPECT_EQ(s.world.time().time_scale, 0.0f) << "the game stays stopped";
  // The reward is random, so the drawn amount is read back and the label and balance are checked
  // against it.
  const int got = MobPlayerMovement::MyCoinsGot;
  EXPECT_EQ(s.coins->text, std::to_string(got));
  EXPECT_EQ(s.prefs.get_int("total_coins"), 10 + got);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 4);
  EXPECT_FALSE(s.killed->text.empty());

  s.seconds(5);
  EXPECT_EQ(s.prefs.get_int("total_coins"), 10 + got) << "one reward";
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 4);
  EXPECT_EQ(s.warnings_and_errors(), 0) << "no ads object: the interstitial is skipped";
}

TEST(Victory, RewardAndKillCountStayInTheirRanges) {
  WinScene s;
  std::set<int> coin_values, kill_values;
  int total = 10;
  for (int i = 0; i < 200; ++i) {
    // A component completes only once, so each of the 200 draws needs a new one. Its handler is
    // called directly because the game is already stopped after the first win.
    auto* m = s.object("Character")->add_component<MobPlayerMovement>();
    m->game_end_total_coins = s.coins;
    m->game_end_enimies_killed_count = s.killed;
    m->VicSound = s.squad.movement->VicSound;
    m->on_collision_enter(*s.finish);
    s.seconds(1.6f);
    const int coins = MobPlayerMovement::MyCoinsGot;
    const int kills = std::stoi(s.killed->text);
    EXPECT_GE(coins, 50);
    EXPECT_LT(coins, 150);
    EXPECT_GE(kills, 250);
    EXPECT_LT(kills, 550);
    // A running sum, so one lost or doubled payment among the 200 shows up in the final balance.
    total += coins;
    coin_values.insert(coins);
    kill_values.insert(kills);
    s.world.destroy(&m->game_object());
  }
  EXPECT_EQ(s.prefs.get_int("total_coins"), total);
  // 3 at the start plus one unlock for each of the 200 wins.
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 203);
  // Even draws would give about 87 different values out of 100 here and about 146 out of 300 for
  // the kills, so both limits leave plenty of room for chance.
  EXPECT_GT(coin_values.size(), 50u) << "drawn, not fixed";
  EXPECT_GT(kill_values.size(), 100u);
}

// Says how the game wrote to it: key by key, or in batches.
struct WriteLog : MemoryPreferenceStore {
  std::vector<std::string> single;
  std::vector<std::vector<std::string>> batches;
  void set_int(std::string_view key, int32_t v) override {
    single.emplace_back(key);
    MemoryPreferenceStore::set_int(key, v);
  }
  bool apply(const std::vector<PrefWrite>& writes) override {
    batches.emplace_back();
    for (const PrefWrite& w : writes) batches.back().push_back(w.key);
    return MemoryPreferenceStore::apply(writes);
  }
};

// A crash between two separate writes would keep the coins and lose the
// unlock, and the replayed level would pay again.
TEST(Victory, CoinsAndTheUnlockAreWrittenInOneBatch) {
  // Declared before the scene and so destroyed after it: the preference service still points here
  // while the scene is torn down.
  WriteLog store;
  WinScene s;
  store.set_int("total_coins", 10);
  store.set_int("levels_unlocked", 3);
  // The two starting values above went through set_int and were logged, so the log is emptied
  // before the win.
  store.single.clear();
  services().prefs = &store;
  s.squad.movement->on_collision_enter(*s.finish);
  s.seconds(1.6f);
  ASSERT_TRUE(s.panel->active_self());
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(store.single.empty()) << "written one by one: " << store.single.front();
  ASSERT_EQ(store.batches.size(), 1u);
  // One batch with both keys, coins first. The order is part of the comparison.
  EXPECT_EQ(store.batches[0], (std::vector<std::string>{"total_coins", "levels_unlocked"}));
  EXPECT_EQ(store.get_int("total_coins"), 10 + MobPlayerMovement::MyCoinsGot);
  EXPECT_EQ(store.get_int("levels_unlocked"), 4);
}

TEST(Victory, ABalanceAndLevelAtTheTopStayThere) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  WinScene s;
  // The smallest reward is 50, so any draw goes past the limit. The sum has to stop at kMax
  // instead of wrapping to a negative balance.
  s.prefs.set_int("total_coins", kMax - 20);
  s.prefs.set_int("levels_unlocked", kMax);
  s.squad.movement->on_collision_enter(*s.finish);
  s.seconds(1.6f);
  ASSERT_TRUE(s.panel->active_self());
  EXPECT_EQ(s.prefs.get_int("total_coins"), kMax);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), kMax);
}

}  // namespace
