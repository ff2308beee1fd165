/*
 * Tests the start flow: what the starter resets on activation, which level the first frame plays
 * and what start_the_game switches. StartScene::build registers a scene and loads it at once, so
 * whatever activation must find, such as saved preferences, statics, the time scale or an ads
 * object, has to be set before build is called. The level number and the path are read only after
 * a further frame.
 */
#include <gtest/gtest.h>

#include "ads/banner_handler_script.h"
#include "level/game_starter.h"
#include "level/mob_enemy_controller.h"
#include "level/move_in_forward_with_player.h"
#include "level_scene.h"

using namespace platform;

namespace {

// Lets a test tell a character that was activated again from one left alone, which active_self
// cannot show.
class ActivationCounter : public Component {
  DM_COMPONENT(ActivationCounter)
  int enables = 0;
  void on_enable() override { ++enables; }
};

// The pointers stay null until build has run, because the scene's loader fills them.
struct StartScene : test::GameFixture {
  test::PathPieces pieces;
  test::LevelWiring level;
  GameObject* start_panel = nullptr;
  GameObject* ingame_panel = nullptr;
  std::vector<GameObject*> characters;
  MoveInForwardWithPlayer* follower = nullptr;
  game_starter* starter = nullptr;

  // Builds the scene the way a scene load does: everything wakes together.
  void build(int catalogue_size = 6) {
    world.register_scene("1", [this, catalogue_size](World& w) {
      std::vector<MyLevelInfo> catalogue;
      // Entry i has i + 1 middle pieces, so the size of the path tells which entry was played.
      // Level 1 takes entry 1: two middle pieces plus start and end make 4 children. Level 3 makes
      // 6.
      for (int i = 0; i < catalogue_size; ++i) catalogue.push_back(test::entry(std::vector<float>(i + 1, 50)));
      pieces = test::make_pieces(w, 2);  // templates belong to the scene too
      level = test::make_level(w, pieces, catalogue);
      // Both panels begin the opposite way from how the starter must leave them, start panel off
      // and in-game panel on, so a starter that did nothing would be noticed.
      start_panel = w.create_object("StartPanel");
      start_panel->set_active(false);
      // A panel that asks for a banner keeps its poll on until the level takes over.
      start_panel->add_component<BannerHandlerScript>()->MyBannerOption = BANNEROPTION::ShowBanner;
      ingame_panel = w.create_object("IngamePanel");
      // The loader appends to this list, so a second load would otherwise keep pointers from the
      // first.
      characters.clear();
      for (int i = 0; i < 4; ++i) {
        GameObject* c = w.create_object("Character" + std::to_string(i));
        c->add_component<ActivationCounter>();
        characters.push_back(c);
      }
      follower = w.create_object("CameraHolder")->add_component<MoveInForwardWithPlayer>();
      starter = w.create_object("GameStarter")->add_component<game_starter>();
      // The place in Player is the weapon number: weapon 3 shows Character3.
      for (GameObject* c : characters) starter->Player.push_back(c);
      starter->start_panel = start_panel;
      starter->IngamePanel = ingame_panel;
      starter->MyLevelInfoScript = level.levels;
      starter->MoveInForwardScript = follower;
    });
    world.load_scene_now("1");
  }
  int active_characters() const {
    int n = 0;
    for (auto* c : characters) n += c->active_self() ? 1 : 0;
    return n;
  }
};

TEST(GameStarter, FirstLaunchStoresLevelOneAndPlaysIt) {
  StartScene s;
  s.build();
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 1) << "created when the starter is activated";
  EXPECT_TRUE(s.start_panel->active_self());
  EXPECT_FALSE(s.ingame_panel->active_self());
  EXPECT_FALSE(game_starter::CanStartGame);
  s.frames(1);
  EXPECT_EQ(GameManager::level_no, 1);
  EXPECT_TRUE(s.log.contains("level no  1"));
  EXPECT_EQ(s.level.generator->MyPath->children().size(), 4u) << "entry 1 has two middle pieces";
  EXPECT_NEAR(s.level.player->transform().position().z, 6.0f, 1e-4) << "placed on the spawn mark";
}

TEST(GameStarter, PlaysTheSavedProgressWhateverLevelWasSet) {
  StartScene s;
  // Saved progress and level_no disagree on purpose, so the result shows which of them wins.
  s.prefs.set_int("levels_unlocked", 3);
  GameManager::level_no = 7;
  s.build();
  s.frames(1);
  EXPECT_EQ(GameManager::level_no, 3);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 3);
  EXPECT_EQ(s.level.generator->MyPath->children().size(), 6u);
}

TEST(GameStarter, ActivationLowersTheGateRestartsTimeAndRearmsTheLossInterstitial) {
  StartScene s;
  // The fixture's constructor resets the statics, so they are set after it and before build. No
  // frame is stepped, which leaves activation as the one place where they can change back.
  game_starter::CanStartGame = true;
  MobEnemyController::Called = true;
  s.world.set_time_scale(0);
  s.build();
  EXPECT_FALSE(game_starter::CanStartGame);
  EXPECT_FALSE(MobEnemyController::Called);
  EXPECT_EQ(s.world.time().time_scale, 1.0f);
}

TEST(GameStarter, StartShowsOnlyTheEquippedCharacterOnceAndRaisesTheGate) {
  StartScene s;
  s.prefs.set_int("weapon_sel_1", 3);
  s.build();
  s.frames(1);
  ASSERT_TRUE(s.start_panel->get_component<BannerHandlerScript>()->CanDoCHeck) << "the panel polls while up";
  // Stopped by hand, so that the check below shows the start setting time running again.
  s.world.set_time_scale(0);
  s.world.call_method(s.starter, "start_the_game");
  EXPECT_TRUE(game_starter::CanStartGame);
  EXPECT_EQ(s.world.time().time_scale, 1.0f);
  EXPECT_FALSE(s.start_panel->active_self());
  EXPECT_TRUE(s.ingame_panel->active_self());
  EXPECT_EQ(s.active_characters(), 1);
  EXPECT_TRUE(s.characters[3]->active_self());
  EXPECT_FALSE(s.start_panel->get_component<BannerHandlerScript>()->CanDoCHeck);

  const int enables = s.characters[3]->get_component<ActivationCounter>()->enables;
  // Reopened by hand: a second press that still acted would close the panel again.
  s.start_panel->set_active(true);
  s.starter->start_the_game();
  EXPECT_EQ(s.characters[3]->get_component<ActivationCounter>()->enables, enables) << "the second press is ignored";
  EXPECT_TRUE(s.start_panel->active_self()) << "and does not touch the panels";

  // The forward follower keeps pace with the chosen character.
  s.characters[3]->transform().set_position({4, 0, 42});
  s.follower->transform().set_position({1, 2, 0});
  s.frames(1);
  EXPECT_EQ(s.follower->transform().position(), (Vec3{1, 2, 42}));
}

TEST(GameStarter, WeaponWithoutACharacterPlaysWeaponOne) {
  StartScene s;
  // The four characters cover weapons 0 to 3, so 9 has none. The fallback is index 1, not the
  // first in the list.
  s.prefs.set_int("weapon_sel_1", 9);
  s.build();
  s.frames(1);
  s.starter->start_the_game();
  EXPECT_TRUE(s.log.contains("No character for weapon 9; playing weapon 1"));
  EXPECT_TRUE(s.characters[1]->active_self());
  EXPECT_EQ(s.active_characters(), 1);
  EXPECT_TRUE(game_starter::CanStartGame);
}

TEST(GameStarter, AdAndBannerCallsWithoutAnAdsObjectDoNothing) {
  StartScene s;
  s.build();
  s.frames(1);
  EXPECT_EQ(s.starter->ads_obj.get(), nullptr);
  // Drops what the build and first frame logged, so the count below belongs to these four calls.
  s.log.clear();
  s.world.call_method(s.starter, "show_ad_with_date_checker", 4);
  s.world.call_method(s.starter, "show_ad_without_date_checker", 4);
  s.world.call_method(s.starter, "Show_Banner", 3);
  s.world.call_method(s.starter, "Hide_Banner");
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

TEST(GameStarter, FindsThePersistentAdsObjectWhenCreated) {
  StartScene s;
  GameObject* ads = s.world.create_object("ads");
  ads->set_tag("ads_obj");
  // Needed before build, whose scene load the ads object has to survive.
  s.world.keep_alive(ads);
  s.build();
  EXPECT_EQ(s.starter->ads_obj.get(), ads);
  s.log.clear();
  s.starter->show_ad_without_date_checker(4);
  EXPECT_EQ(s.warnings_and_errors(), 0);
}

}  // namespace
