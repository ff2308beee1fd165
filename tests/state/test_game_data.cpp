/*
 * Follows the one game_data holder through its static Instance, and the weapon number through the
 * stored preferences. What a first lookup does depends on the holders already in the scene: with
 * none it makes one that outlives scene loads, a single one is adopted and goes with its scene,
 * and duplicates are destroyed in favour of a new one. Later lookups return the kept instance.
 */
#include <gtest/gtest.h>

#include "level/fixture.h"

using namespace platform;

namespace {

// Two empty scenes, the first already loaded, so a test can move to the other and see which
// objects survive.
struct Scenes : test::GameFixture {
  Scenes() {
    world.register_scene("1", [](World&) {});
    world.register_scene("main_menu", [](World&) {});
    world.load_scene_now("1");
  }
};

TEST(GameData, FirstReadMakesAPersistentHolderAndRepairsTheWeapon) {
  Scenes f;
  game_data* d = game_data::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->game_object().name(), "game_data");
  // The key is missing, so this read logs, stores 1 and returns it; the second read finds the key
  // and logs nothing.
  EXPECT_EQ(d->ist_weapon_no(), 1);
  EXPECT_EQ(f.prefs.get_int("weapon_sel_1"), 1);
  EXPECT_EQ(f.log.count("UnDer Check"), 1);
  EXPECT_EQ(d->ist_weapon_no(), 1);
  EXPECT_EQ(f.log.count("UnDer Check"), 1) << "only a missing key is repaired";
  EXPECT_EQ(game_data::Instance(), d) << "the instance is kept";

  f.world.load_scene("main_menu");
  f.frames(1);
  EXPECT_EQ(game_data::Instance(), d) << "the holder survives the scene load";
  EXPECT_EQ(f.world.find("game_data"), &d->game_object());
}

TEST(GameData, WritingTheWeaponStoresBothKeys) {
  test::GameFixture f;
  game_data::Instance()->ist_weapon_no(4);
  EXPECT_EQ(f.prefs.get_int("weapon_sel_1"), 4);
  EXPECT_EQ(f.prefs.get_int("MyWeapon"), 4);
  EXPECT_EQ(game_data::Instance()->ist_weapon_no(), 4);
  EXPECT_FALSE(f.log.contains("UnDer Check"));
}

TEST(GameData, OneSceneInstanceIsAdoptedRenamedAndNotKept) {
  Scenes f;
  GameObject* placed = f.object("WeaponState");
  auto* mine = placed->add_component<game_data>();
  mine->ist_damage = 7;
  EXPECT_EQ(game_data::Instance(), mine);
  EXPECT_EQ(placed->name(), "game_data");
  // The Ref turns false once the component is destroyed, while the plain pointer would be left
  // dangling.
  Ref<game_data> adopted(mine);

  f.world.load_scene("main_menu");
  f.frames(1);
  EXPECT_FALSE(adopted) << "it went with its scene";
  game_data* next = game_data::Instance();
  ASSERT_NE(next, nullptr);
  // The 7 set above tells the holders apart, even if the new one reused the old address.
  EXPECT_EQ(next->ist_damage, 1) << "a new holder once the scene is gone";
}

TEST(GameData, DuplicatesAreAllDestroyedAndReplaced) {
  test::GameFixture f;
  GameObject* a = f.object("a");
  GameObject* b = f.object("b");
  a->add_component<game_data>();
  b->add_component<game_data>();
  Ref<GameObject> ra(a), rb(b);
  game_data* d = game_data::Instance();
  EXPECT_EQ(f.log.count("You have more than one game_data in the scene. You only need 1, it's a singleton!"), 1);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(&d->game_object(), a);
  EXPECT_NE(&d->game_object(), b);
  EXPECT_EQ(d->game_object().name(), "game_data");
  // The duplicates are gone only after a frame, though the new holder is already in use.
  f.frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(game_data::Instance(), d);
  EXPECT_EQ(f.log.count("You have more than one game_data in the scene. You only need 1, it's a singleton!"), 1);
}

TEST(GameData, InstanceCanBeReplaced) {
  test::GameFixture f;
  auto* mine = f.object("mine")->add_component<game_data>();
  game_data::Instance(mine);
  EXPECT_EQ(game_data::Instance(), mine);
  EXPECT_EQ(mine->game_object().name(), "mine") << "a set instance is not looked up";
}

}  // namespace
