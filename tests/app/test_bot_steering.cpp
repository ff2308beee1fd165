// The bot's steering keeps the scene's enemies, gates and pieces and each
// hurdle's place between frames. Whatever changes in the scene, its answer
// must be that of a steering that kept nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/bot_steering.h"
#include "level/middle_path_info.h"
#include "level/player_upgrades.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60;

// One piece under a path root: a hurdle far ahead, one switched off just
// ahead across the middle, and a plain object that could become an enemy.
struct Course {
  World world;
  GameObject* path = world.create_object("Path");
  GameObject* piece = world.create_object("Piece", path);
  MiddlePathInfo* info = piece->add_component<MiddlePathInfo>();
  GameObject* far_hurdle = hurdle("Far", 0, 20, 2, true);
  GameObject* near_hurdle = hurdle("Near", 0.5f, 3, 2, false);
  GameObject* plain = world.create_object("Crate");
  GameObject* made = nullptr;  // the last enemy or gate made

  GameObject* hurdle(const std::string& name, float x, float z, float width, bool on) {
    GameObject* h = world.create_object(name, piece);
    h->transform().set_position({x, 0, z});
    h->transform().set_local_scale({width, 1, 1});
    h->set_active(on);
    info->MyHurdles.push_back(h->ref());
    return h;
  }
  GameObject* enemy(float x, float z) {
    GameObject* e = world.create_object("Enemy");
    e->set_tag("Flesh");
    e->transform().set_position({x, 0, z});
    return made = e;
  }
  PlayerUpgrades* gate(UporDown type, float x, float z) {
    GameObject* g = world.create_object("Gate", path);
    g->transform().set_position({x, 0, z});
    auto* u = g->add_component<PlayerUpgrades>();
    u->MyType = type;
    made = g;
    return u;
  }
};

struct Change {
  const char* what;
  std::function<void(Course&)> before;  // set up, then the kept steering looks once
  std::function<void(Course&)> change;
};

TEST(BotSteering, KeptListsAndPlacesFollowEveryChangeOfTheScene) {
  const Vec3 me{0, 0, 0};
  const auto nothing = [](Course&) {};
  const Change changes[] = {
      {"an enemy made ahead", nothing, [](Course& c) { c.enemy(2, 10); }},
      {"the enemy ahead set to be destroyed", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.world.destroy(c.made); }},
      {"the enemy ahead freed", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) {
         c.world.destroy(c.made);
         c.world.step(kFrame);
       }},
      {"the enemy ahead switched off", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.made->set_active(false); }},
      {"an enemy switched on", [](Course& c) { c.enemy(2, 10)->set_active(false); },
       [](Course& c) { c.made->set_active(true); }},
      {"an object tagged as an enemy", nothing,
       [](Course& c) {
         c.plain->transform().set_position({-2, 0, 8});
         c.plain->set_tag("Flesh");
       }},
      {"the enemy ahead moved behind", [](Course& c) { c.enemy(2, 10); },
       [](Course& c) { c.made->transform().set_position({2, 0, -5}); }},
      {"an upgrade gate made ahead", nothing, [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); }},
      {"the upgrade gate switched off", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) { c.made->set_active(false); }},
      {"the upgrade gate freed", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) {
         c.world.destroy(c.made);
         c.world.step(kFrame);
       }},
      {"the upgrade gate moved", [](Course& c) { c.gate(UporDown::Upgrade, -3, 10); },
       [](Course& c) { c.made->transform().set_position({3, 0, 10}); }},
      {"a downgrade gate made just ahead", nothing, [](Course& c) { c.gate(UporDown::Downgrade, 0, 2); }},
      {"a gate turned into a downgrade", [](Course& c) { c.gate(UporDown::Upgrade, 0, 2); },
       [](Course& c) { c.made->get_component<PlayerUpgrades>()->MyType = UporDown::Downgrade; }},
      {"a hurdle switched on", nothing, [](Course& c) { c.near_hurdle->set_active(true); }},
      {"a hurdle switched off", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.near_hurdle->set_active(false); }},
      {"a hurdle moved into the way", nothing, [](Course& c) { c.far_hurdle->transform().set_position({0, 0, 4}); }},
      {"a hurdle widened", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.near_hurdle->transform().set_local_scale({6, 1, 1}); }},
      {"the piece moved, its hurdles with it", nothing,
       [](Course& c) { c.piece->transform().set_position({0, 0, -16}); }},
      {"the path root moved", nothing, [](Course& c) { c.path->transform().set_position({0, 0, -16}); }},
      {"a hurdle made in the way", nothing, [](Course& c) { c.hurdle("New", 0, 2, 2, true); }},
      {"a hurdle's ref replaced", [](Course& c) { c.far_hurdle->transform().set_position({0, 0, 4}); },
       [](Course& c) { c.info->MyHurdles[0] = c.near_hurdle->ref(); }},
      {"a hurdle freed", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) {
         c.world.destroy(c.near_hurdle);
         c.world.step(kFrame);
       }},
      {"the piece switched off", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) { c.piece->set_active(false); }},
      {"another scene", [](Course& c) { c.near_hurdle->set_active(true); },
       [](Course& c) {
         c.world.register_scene("open", [](World& w) {
           GameObject* e = w.create_object("Enemy");
           e->set_tag("Flesh");
           e->transform().set_position({-1, 0, 5});
         });
         ASSERT_TRUE(c.world.load_scene_now("open"));
       }},
  };
  for (const Change& ch : changes) {
    SCOPED_TRACE(ch.what);
    Course c;
    ch.before(c);
    app::BotSteering kept;
    const float was = kept.target(c.world, me);
    EXPECT_EQ(was, app::BotSteering{}.target(c.world, me));
    ch.change(c);
    const float now = kept.target(c.world, me);
    EXPECT_EQ(now, app::BotSteering{}.target(c.world, me));
    EXPECT_NE(now, was) << "the change should matter to the steering";
  }
}

TEST(BotSteering, ListsAreMadeAgainOnlyWhenObjectsOrComponentsComeOrGo) {
  Course c;
  c.enemy(2, 10);
  app::BotSteering s;
  for (int i = 0; i < 10; ++i) {
    c.made->transform().set_position({2, 0, 10.0f - i});
    s.target(c.world, {});
    c.world.step(kFrame);
  }
  EXPECT_EQ(s.rebuilds(), 1) << "moving and stepping keep the lists";
  c.enemy(-2, 12);
  s.target(c.world, {});
  EXPECT_EQ(s.rebuilds(), 2);
}

}  // namespace
