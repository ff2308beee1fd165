/*
 * Tests the gates that raise or lower the character's upgrade level. GateScene sets up a character
 * with two hidden part sets and, unless told otherwise, a pool that supplies sound emitters;
 * gate() adds trigger boxes. Some tests call on_trigger_enter directly to check the rules without
 * physics, and one lets the character run through the boxes. Results are read from UpgradeNumber,
 * the parts shown and the audio backend's play records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/player_upgrades.h"
#include "platform/audio/audio_source.h"
#include "pool_scene.h"
#include "squad_fixture.h"

using namespace platform;

namespace {

constexpr UporDown U = UporDown::Upgrade;
constexpr UporDown D = UporDown::Downgrade;

// The character with two extra parts per upgrade set, and a level pool whose
// sound emitters (kind 4) carry an audio source, or not.
struct GateScene : test::SquadFixture {
  // The base fixture is complete before this member is built, so make_squad already finds a world
  // with its physics step set.
  test::Squad squad = test::make_squad(*this);
  std::vector<GameObject*> first, second;
  QuarnObjectPool* pool = nullptr;

  // NoPool leaves pool null. WithoutSource still pools emitters, but they have nothing to play
  // through.
  enum class Emitters { WithSource, WithoutSource, NoPool };

  explicit GateScene(Emitters emitters = Emitters::WithSource) {
    for (int i = 0; i < 2; ++i) {
      first.push_back(object("First", squad.character));
      second.push_back(object("Second", squad.character));
    }
    for (GameObject* o : first) {
      // Hidden parts match the starting level of 0, so a part that shows later was shown by an
      // upgrade.
      o->set_active(false);
      squad.movement->MyFirstUpgrade.push_back(o);
    }
    for (GameObject* o : second) {
      o->set_active(false);
      squad.movement->MySecondUpgrade.push_back(o);
    }
    if (emitters == Emitters::NoPool) return;
    GameObject* emitter = tpl("Emitter");
    if (emitters == Emitters::WithSource) emitter->add_component<AudioSource>();
    // A kind's number is its place in this list. The first four entries hold places 0 to 3 so that
    // the emitter becomes kind 4; moving one would break the sound lookup.
    pool = test::make_pool(
        *this, {{tpl("Bullet"), 1}, {tpl("Enemy"), 1}, {tpl("Effect"), 1}, {tpl("Muzzle"), 1}, {emitter, 2}});
  }

  // The box is 10 wide and thin along the running direction, so a character running straight on
  // cannot miss it. By default it stands at the origin, on top of the character; tests that call
  // the trigger by hand step no frame afterwards, so physics adds no second hit.
  PlayerUpgrades* gate(UporDown type, Vec3 at = {}) {
    GameObject* g = object(type == U ? "UpGate" : "DownGate");
    g->transform().set_position(at);
    auto* box = g->add_component<BoxCollider>();
    box->is_trigger = true;
    box->size = {10, 3, 0.2f};
    auto* p = g->add_component<PlayerUpgrades>();
    p->MyType = type;
    p->UpgradeClip = test::clip("upgrade");
    p->DowngradeClip = test::clip("downgrade");
    return p;
  }
  int level() const { return squad.movement->UpgradeNumber; }
  // True for an empty list, whichever state is asked for.
  static bool all(const std::vector<GameObject*>& v, bool on) {
    for (GameObject* o : v)
      if (o->active_self() != on) return false;
    return true;
  }
};

TEST(Gates, EachGateRaisesOrLowersTheCharacterOnce) {
  struct Case {
    const char* name;
    std::vector<UporDown> gates;
    int level;
    bool first_shown, second_shown;
  };
  const std::vector<Case> cases = {
      {"one up", {U}, 1, true, false},
      {"two ups", {U, U}, 2, true, true},
      {"a third up changes nothing", {U, U, U}, 2, true, true},
      {"up, up, down", {U, U, D}, 1, true, false},
      // Below level 2: each down hides the set its up showed, and the base is the floor.
      {"up, down", {U, D}, 0, false, false},
      {"down at the base", {D}, 0, false, false},
      {"up, up, down, down, down", {U, U, D, D, D}, 0, false, false},
      {"down, then up", {D, U}, 1, true, false},
      {"up, up, down, down, up, up", {U, U, D, D, U, U}, 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case brings the level back to 0.
    GateScene s;
    int ups = 0;
    for (UporDown type : c.gates) {
      PlayerUpgrades* g = s.gate(type);
      g->on_trigger_enter(*s.squad.character);
      EXPECT_FALSE(g->game_object().active_self()) << "a gate acts once";
      // Counts gates, not changes of level: three ups stop at level 2 but still play the upgrade
      // clip three times.
      ups += type == U ? 1 : 0;
    }
    EXPECT_EQ(s.level(), c.level);
    EXPECT_TRUE(GateScene::all(s.first, c.first_shown));
    EXPECT_TRUE(GateScene::all(s.second, c.second_shown));
    EXPECT_EQ(s.plays_of("upgrade"), ups);
    // For up, up, down, down, down this is 5 - 2 = 3 plays, although the third down finds the
    // level already at 0.
    EXPECT_EQ(s.plays_of("downgrade"), static_cast<int>(c.gates.size()) - ups);
    EXPECT_EQ(s.warnings_and_errors(), 0);
  }
}

TEST(Gates, IgnoreEverythingButThePlayer) {
  GateScene s;
  PlayerUpgrades* g = s.gate(U);
  GameObject* enemy = s.object("Enemy");
  enemy->set_tag("Flesh");
  enemy->add_component<MobPlayerMovement>();  // even one that could be upgraded
  g->on_trigger_enter(*enemy);
  // The crate has neither a movement nor a tag set, the enemy has a movement but the wrong tag;
  // both must leave the gate standing for the player.
  g->on_trigger_enter(*s.object("Crate"));
  EXPECT_TRUE(g->game_object().active_self());
  EXPECT_EQ(enemy->get_component<MobPlayerMovement>()->UpgradeNumber, 0);
  EXPECT_EQ(s.plays_of("upgrade"), 0);
}

TEST(Gates, RunningThroughGatesOnThePathUpgradesAndDowngrades) {
  GateScene s;
  PlayerUpgrades* up1 = s.gate(U, {0, 1, 1.5f});
  PlayerUpgrades* up2 = s.gate(U, {0, 1, 4});
  PlayerUpgrades* down = s.gate(D, {0, 1, 6.5f});
  game_starter::CanStartGame = true;
  // The boxes meet when the character's centre is 0.6 short of a gate, half its own depth plus
  // half the gate's. That is z 0.9 for the first gate and 3.4 for the second, so 1.8 lies between
  // them.
  s.steps(30);  // about 1.8 units: through the first gate only
  EXPECT_EQ(s.level(), 1);
  EXPECT_FALSE(up1->game_object().active_self());
  EXPECT_TRUE(up2->game_object().active_self());
  GameObject* emitter = s.pool->objRegistry[kPoolSoundEmitter].pooledObjs[0].get();
  EXPECT_LT(distance(emitter->transform().position(), {0, 1, 1.5f}), 1e-5f) << "the sound comes from the gate";

  // 130 steps in all are 2.6 seconds, about 7.8 units at the same pace, which is past the last
  // gate at 6.5. Up, up and down leave level 1, so the second set is hidden again.
  s.steps(100);
  EXPECT_FALSE(up2->game_object().active_self());
  EXPECT_FALSE(down->game_object().active_self());
  EXPECT_EQ(s.level(), 1);
  EXPECT_TRUE(GateScene::all(s.first, true));
  EXPECT_TRUE(GateScene::all(s.second, false));
  EXPECT_EQ(s.plays_of("upgrade"), 2);
  EXPECT_EQ(s.plays_of("downgrade"), 1);
}

TEST(Gates, WorkSilentlyWithoutASoundEmitter) {
  for (auto emitters : {GateScene::Emitters::NoPool, GateScene::Emitters::WithoutSource}) {
    SCOPED_TRACE(emitters == GateScene::Emitters::NoPool ? "no pool" : "emitter without a source");
    GateScene s(emitters);
    PlayerUpgrades* g = s.gate(U);
    g->on_trigger_enter(*s.squad.character);
    // The upgrade must not depend on the sound: the level rises even where no emitter can be had.
    EXPECT_EQ(s.level(), 1);
    EXPECT_FALSE(g->game_object().active_self());
    EXPECT_EQ(s.plays_of("upgrade"), 0);
    EXPECT_EQ(s.warnings_and_errors(), 0);
  }
}

TEST(Gates, SceneBindingsReachTheCharacterOperationsByName) {
  GateScene s;
  MobPlayerMovement* m = s.squad.movement;
  // Two ups and one down account for the level of 1 expected below. CallFail comes twice, and
  // neither call may log a warning.
  for (const char* name : {"UpgradeMe", "UpgradeMe", "DowngradeMe", "CallFail", "CallFail", "OnMeAccordingly"})
    EXPECT_TRUE(s.world.call_method(m, name)) << name;
  EXPECT_TRUE(s.world.call_method(m, "show_ad_without_date_checker", Value(4)));
  EXPECT_EQ(m->UpgradeNumber, 1);
  EXPECT_TRUE(m->CalledFail);
  EXPECT_EQ(s.warnings_and_errors(), 0) << "no ads object: the interstitials are skipped";
}

}  // namespace
