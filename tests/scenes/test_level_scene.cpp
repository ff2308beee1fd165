// The level scene's panels as the game loads them from assets/scenes, pressed
// by a finger on the buttons' rectangles, at the frame times a player has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ad_manager.h"
#include "ads/custom_interstitial.h"
#include "hud/in_game_gui.h"
#include "level/mob_enemy_controller.h"
#include "level/mob_player_movement.h"
#include "level/quarn_object_pool.h"
#include "menus/economy_fixture.h"
#include "menus/screen_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/core/scene_file.h"
#include "platform/input/touches.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui_text/localized_text.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/game_scenes.h"
#include "state/game_manager.h"
#include "state/game_manager1.h"

using namespace platform;

namespace {

// Loads the level scene from its asset file and plays it by pressing screen points, then reads
// back the panels, preferences, clip plays and time scale. LevelScene carries the steps: launch
// stops on the start panel, start goes on into the run, win and lose bring about an ending
// directly, and load_out waits for the scene to change. Values a level picks up as it loads, such
// as the level reached and the coins, are stored before launch or start. Tests written with TEST_P
// run at two frame times, the others at the fixture's default.
const std::string kAssets = DROVENMARK_SOURCE_DIR "/assets";
constexpr const char* kMenu = "main_menu";

// Steps, waits and taps all advance by dt, so the same test body can run at different frame times.
// A wait is given in seconds and keeps its length whatever the frame time.
struct LevelScene : test::ScreenFixture {
  float dt;

  explicit LevelScene(float frame = kFrame) : dt(frame) {
    // The scenes have to be known to the world before launch or a loading panel asks for one by
    // name.
    scenes::register_game_scenes(world, kAssets);
    // Until the menu has its own file, an empty scene stands in for it.
    if (!std::filesystem::exists(scenes::scene_path(kAssets, kMenu))) world.register_scene(kMenu, [](World&) {});
  }

  void launch() {
    ASSERT_TRUE(world.load_scene_now(scenes::kLevelScene)) << log_text();
    step(2);
  }
  void start() {
    launch();
    tap("StartButton");
  }
  void step(int n) { frames(n, dt); }
  void wait(float s) { seconds(s, dt); }
  std::string log_text() const {
    std::string all;
    for (const auto& l : log.lines()) all += l.text + "\n";
    return all;
  }
  // An object that does not exist counts as not shown, so a panel may be absent or merely inactive
  // for this to be false.
  bool shown(const char* name) {
    GameObject* o = world.find(name);
    return o && o->active_in_hierarchy();
  }
  // A finger down and up on the middle of the object's rectangle.
  void tap(const char* name, bool settle = true) { tap(world.find(name), name, settle); }
  // The text in `what` serves only the failure message. With settle the tap runs 0.4 s more, so
  // that a card that pops up can be pressed next. Pass false where the state right after the tap
  // matters, as with a loading panel that would otherwise move on to its scene.
  void tap(GameObject* o, std::string_view what, bool settle = true) {
    ASSERT_TRUE(o && o->active_in_hierarchy()) << what << " is not on screen";
    const Vec2 p = o->get_component<RectElement>()->screen_rect().center();
    Touches::of(world).press(0, p);
    step(2);
    Touches::of(world).release(0, p);
    step(2);
    // A finger is not faster than a card's pop.
    if (settle) wait(0.4f);
  }
  int played(std::string_view clip) {
    int n = 0;
    // The null backend keeps a record of each play instead of sounding it. The count covers the
    // whole run of the fixture, so expected numbers add up over a test.
    auto* out = world.system<AudioSystem>().backend_as<NullAudioBackend>();
    for (const PlayRecord& r : out->records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
  MobPlayerMovement* squad() {
    // The squad is found by its tag on each call rather than kept, because a scene reload replaces
    // the object. The result is null when nothing carries the tag.
    GameObject* p = world.find_with_tag("Player");
    return p ? p->get_component<MobPlayerMovement>() : nullptr;
  }
  // The squad reaches the finish, as its collider would report it.
  void win() {
    ASSERT_NE(squad(), nullptr);
    GameObject* finish = world.find_with_tag("Victory");
    ASSERT_NE(finish, nullptr);
    squad()->on_collision_enter(*finish);
    wait(1.6f);
  }
  // A pooled enemy reaches its mark beside the squad.
  void lose() {
    ASSERT_NE(squad(), nullptr);
    GameObject* mark = world.find("PlayerPoint1");
    ASSERT_NE(mark, nullptr);
    // The enemy is spawned right on the mark it would run to, and its two targets are filled in by
    // hand. It has therefore arrived from its first update, and two frames are enough for the
    // loss.
    GameObject* enemy = QuarnObjectPool::instance->SpawnPooledObj(kPoolEnemy, mark->transform().position(), {});
    ASSERT_NE(enemy, nullptr);
    auto* ai = enemy->get_component<MobEnemyController>();
    ai->MovementTarget = mark->ref();
    ai->TargetPlayer = squad()->game_object().ref();
    step(2);
  }
  float time_scale() const { return world.time().time_scale; }
  bool in_menu() const { return world.active_scene_name() == kMenu; }
  // Frames until the loading panel has switched scenes (or a limit).
  void load_out() {
    // The id is compared and not the name, because a retry loads the same scene again: the name
    // stays and the id changes. The limit of 600 frames is 10 s at 1/60 and 12 s at 0.02.
    const int scene = world.active_scene_id();
    for (int i = 0; i < 600 && world.active_scene_id() == scene; ++i) step(1);
  }
};

// The parameter is the frame time in seconds, handed to LevelScene's constructor.
class LevelSceneAt : public ::testing::TestWithParam<float> {};

TEST(LevelScene, TheSceneFileChecksClean) {
  // The checker returns its findings as text, so comparing with an empty string also prints them
  // when the test fails.
  EXPECT_EQ(check_scene_file(scenes::scene_path(kAssets, scenes::kLevelScene)), "");
}

TEST_P(LevelSceneAt, PauseSettingsBackAndResumeByFinger) {
  LevelScene s(GetParam());
  s.start();
  ASSERT_TRUE(s.shown("PauseButton"));
  s.wait(1);

  s.tap("PauseButton");
  EXPECT_TRUE(s.shown("PausePanel"));
  EXPECT_EQ(s.time_scale(), 0);
  EXPECT_EQ(s.played("PlayPauseClick"), 1);
  // Taken after the pause. The taps that follow still run many frames, but at time scale 0 they
  // add nothing to the game time, so the later comparison can be exact.
  const double game_time = s.world.time().time;

  s.tap("SettingsButton");
  EXPECT_TRUE(s.shown("SettingsPanel"));
  EXPECT_FALSE(s.shown("PausePanel"));
  s.tap("SettingsBackButton");
  EXPECT_FALSE(s.shown("SettingsPanel"));
  EXPECT_TRUE(s.shown("PausePanel"));
  EXPECT_EQ(s.world.time().time, game_time) << "the level stood still behind the panels";

  s.tap("ResumeButton");
  EXPECT_FALSE(s.shown("PausePanel"));
  EXPECT_EQ(s.time_scale(), 1);
  // The pause button plays a clip of its own, PlayPauseClick, and is therefore not among these
  // three.
  EXPECT_EQ(s.played("Click"), 3) << "settings, back and resume each click";
  EXPECT_EQ(s.warnings_and_errors(), 0) << s.log_text();
}

TEST_P(LevelSceneAt, QuitLevelAsksFirstAndNoGoesBackToPause) {
  LevelScene s(GetParam());
  s.start();
  s.tap("PauseButton");
  s.tap("QuitButton");
  EXPECT_TRUE(s.shown("ExitPanel"));
  EXPECT_FALSE(s.shown("PausePanel"));
  s.tap("ExitNoButton");
  EXPECT_FALSE(s.shown("ExitPanel"));
  EXPECT_TRUE(s.shown("PausePanel"));
  EXPECT_EQ(s.time_scale(), 0) << "still paused";

  s.tap("QuitButton");
  // Without settling, so that the loading panel and the time scale are seen before the scene
  // changes.
  s.tap("ExitYesButton", false);
  EXPECT_TRUE(s.shown("LoadingPanel"));
  EXPECT_EQ(s.time_scale(), 1) << "a stopped level is left at time scale 1";
  s.load_out();
  EXPECT_TRUE(s.in_menu()) << s.log_text();
}

TEST_P(LevelSceneAt, NextAfterAWinGoesToTheMenuWithTheNextLevelNumber) {
  LevelScene s(GetParam());
  s.start();
  s.win();
  ASSERT_TRUE(s.shown("LevelCompletePanel"));
  // Winning level 1 opens level 2. The value is checked again in the menu, where a second raise on
  // the way out would show up as 3.
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 2);
  EXPECT_NE(s.world.find("Coins")->get_component<Text>()->text, "0") << "the reward is shown on the card";

  s.tap("NextButton", false);
  EXPECT_TRUE(s.shown("LoadingPanel"));
  EXPECT_EQ(GameManager::level_no, 2);
  s.load_out();
  EXPECT_TRUE(s.in_menu());
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 2) << "the victory paid once; nothing else raised it";
}

TEST_P(LevelSceneAt, RetryAfterALossReloadsTheSameLevel) {
  LevelScene s(GetParam());
  s.start();
  // Noted before the loss, since the reloaded level has the same name and its id is what proves
  // that it was loaded anew.
  const int scene = s.world.active_scene_id();
  s.lose();
  ASSERT_TRUE(s.shown("LevelFailPanel"));
  EXPECT_FALSE(s.shown("NextButton"));

  s.tap("RetryButton", false);
  EXPECT_TRUE(s.shown("LoadingPanel"));
  s.load_out();
  EXPECT_NE(s.world.active_scene_id(), scene);
  EXPECT_EQ(s.world.active_scene_name(), scenes::kLevelScene);
  s.step(2);
  EXPECT_TRUE(s.shown("StartButton")) << "the level starts over on its start panel";
  EXPECT_EQ(GameManager::level_no, 1);
  EXPECT_EQ(s.time_scale(), 1);
}

// The failure panel says what let the enemy through, from how the squad ran
// before the loss.
TEST_P(LevelSceneAt, FailurePanelSaysWhyTheLevelWasLost) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table must capture nothing and get the scene
    // as their argument.
    void (*before)(LevelScene&);
    const char* term;
    const char* english;
  };
  const Case cases[] = {
      {"held up behind a hurdle",
       [](LevelScene& s) {
         s.squad()->walkSpeed = 0;  // what a block in the way does to the run
         s.wait(1.5f);
       },
       "FAIL_STUCK", "Stuck behind a hurdle!"},
      {"ran on without a gate", [](LevelScene& s) { s.wait(1.5f); }, "FAIL_NO_UPGRADE", "Your squad was too small!"},
      {"upgraded and still caught",
       [](LevelScene& s) {
         // The run is as long as in the case before; the upgrade alone turns the reason from a
         // squad too small into an enemy that reached it.
         s.squad()->UpgradeMe();
         s.wait(1.5f);
       },
       "FAIL_CAUGHT", "An enemy reached your squad!"},
      // A pause is not standing still, nor is the start panel's wait.
      {"paused for a while",
       [](LevelScene& s) {
         s.tap("PauseButton");
         // Twice the 1.5 s that count as being stuck in the first case. The expected reason stays
         // the missing upgrade, so time spent paused must not be added to the standing time.
         s.wait(3);
         s.tap("ResumeButton");
       },
       "FAIL_NO_UPGRADE", "Your squad was too small!"},
  };
  Localization loc;
  ASSERT_TRUE(loc.load_file(kAssets + "/localization.csv"));
  // The services outlive this test and `loc` does not, so the former pointer is kept and put back
  // at the end.
  Localization* saved = services().localization;
  services().localization = &loc;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelScene s(GetParam());
    s.launch();
    // Also longer than the 1.5 s of the stuck case, to show that waiting to start is not held
    // against the squad.
    s.wait(2);  // on the start panel
    s.tap("StartButton");
    c.before(s);
    s.lose();
    s.wait(0.5f);
    ASSERT_TRUE(s.shown("LevelFailPanel"));
    GameObject* hint = s.world.find("LevelFailPanel")->find_child("Card/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->get_component<LocalizedText>()->term, c.term);
    // rfind from position 0 finds the text only at the very start, so this tests for a prefix: the
    // label may go on after the sentence.
    EXPECT_EQ(hint->get_component<Text>()->text.rfind(c.english, 0), 0u) << hint->get_component<Text>()->text;
  }
  services().localization = saved;
}

// The heads-up line: the level being played and the coins, in the language chosen.
TEST_P(LevelSceneAt, HeadsUpLineShowsTheLevelAndTheCoins) {
  Localization loc;
  ASSERT_TRUE(loc.load_file(kAssets + "/localization.csv"));
  Localization* saved = services().localization;
  services().localization = &loc;
  LevelScene s(GetParam());
  // The badge follows the stored progress: 7 here reads "LEVEL 7" once the level is loaded.
  s.prefs.set_int("levels_unlocked", 7);
  s.prefs.set_int("total_coins", 1234);
  s.start();
  GameObject* bar = s.world.find("TopBar");
  ASSERT_NE(bar, nullptr);
  auto label = [&](const char* path) { return bar->find_child(path)->get_component<Text>()->text; };
  EXPECT_EQ(label("LevelBadge/Label"), "LEVEL 7");
  EXPECT_EQ(label("CoinBadge/Value"), "1234");
  // Switching in the middle of the level must rewrite the badge within one frame and keep its
  // number, from "LEVEL 7" to "NIVEL 7".
  ASSERT_TRUE(loc.set_language("Spanish"));
  s.step(1);
  EXPECT_EQ(label("LevelBadge/Label"), "NIVEL 7");
  s.win();
  s.wait(0.5f);  // the result card's pop
  EXPECT_EQ(label("CoinBadge/Value"), std::to_string(s.prefs.get_int("total_coins")))
      << "the level's coins are counted in once the result card is up";
  // Without this, the comparison above would also pass if the win had paid nothing and both sides
  // still said 1234.
  EXPECT_GT(s.prefs.get_int("total_coins"), 1234);
  services().localization = saved;
}

// The house interstitial over the won level: the countdown runs in real time
// while the game stands still, lies over the close button until it is done,
// and once closed the result panel's buttons take presses again.
TEST_P(LevelSceneAt, HouseInterstitialOverTheWinClosesOnlyAfterItsCountdown) {
  LevelScene s(GetParam());
  s.start();
  EXPECT_TRUE(s.shown("Strip")) << "the house banner strip runs from the start";
  s.win();
  ASSERT_TRUE(s.shown("LevelCompletePanel"));
  ASSERT_EQ(s.time_scale(), 0.0f);

  // The signal is raised directly, so the house picture appears without any ad network being
  // asked.
  AdManager::On_Show_Custom_Interstitial.emit();
  s.step(1);
  ASSERT_TRUE(s.shown("HouseInterstitial"));
  EXPECT_TRUE(Custom_Interstitial::custom_ins_started);
  EXPECT_NE(s.world.find("HouseInterstitial")->get_component<RawImage>()->texture, nullptr) << "a built-in picture";
  ASSERT_TRUE(s.shown("HouseCountdown"));
  EXPECT_EQ(s.world.find("Seconds")->get_component<Text>()->text, "5");

  s.tap("HouseCloseButton", false);
  EXPECT_TRUE(s.shown("HouseInterstitial")) << "the countdown takes the press";
  // The picture under the countdown opens a store page when tapped, so an opened address here
  // would mean the press had fallen through.
  EXPECT_TRUE(s.app.opened_addresses().empty()) << "and passes it to nothing";

  // A few frames of the countdown have already gone by, so five more seconds are sure to pass its
  // end. They count although the time scale is 0.
  s.wait(5.0f);
  EXPECT_FALSE(s.shown("HouseCountdown"));
  s.tap("HouseCloseButton", false);
  EXPECT_FALSE(s.shown("HouseInterstitial"));
  EXPECT_FALSE(Custom_Interstitial::custom_ins_started);
  EXPECT_TRUE(s.app.opened_addresses().empty()) << "closing opens nothing";
  s.tap("NextButton", false);
  EXPECT_TRUE(s.shown("LoadingPanel"));
}

// A tap on the picture opens the store page of the game on it and closes.
TEST(LevelScene, HouseInterstitialPictureOpensItsGame) {
  LevelScene s;
  s.launch();
  AdManager::On_Show_Custom_Interstitial.emit();
  s.step(1);
  ASSERT_TRUE(s.shown("HouseInterstitial"));
  // The link is read before the tap and compared with the opened address afterwards, so the test
  // holds for whichever picture is up.
  const std::string link = s.world.find_object_of_type<Custom_Interstitial>()->SelectedLink;
  EXPECT_EQ(link.rfind("https://play.google.com/store/apps/details?id=com.drovenmark.", 0), 0u) << link;
  // The countdown has barely begun, yet this tap works: it guards the close button and leaves the
  // middle of the picture free.
  s.tap("HouseInterstitial", false);
  EXPECT_FALSE(s.shown("HouseInterstitial"));
  // Fatal, because the next line reads the first entry, which an empty list does not have.
  ASSERT_EQ(s.app.opened_addresses().size(), 1u);
  EXPECT_EQ(s.app.opened_addresses()[0], link);
}

// The store and its coin panel opened from the stopped level: each closes
// back onto the panel that opened it, and the level stays stopped.
TEST_P(LevelSceneAt, TheStoreAndCoinPanelReturnToThePauseOrFailurePanel) {
  // Declared before the scene, so it is destroyed after it and the catalogue stays in place for as
  // long as the level's store can use it.
  test::CatalogueScope shop{load_economy_catalogue(kAssets)};
  LevelScene s(GetParam());
  // 70 coins pay for one offer of 60 and not for two, so a single seed gives both a purchase and a
  // refusal.
  s.prefs.set_int("total_coins", 70);
  s.prefs.set_int("medic_pack_count", 1);
  s.start();
  // These helpers go by path from the canvas, because a bare name is ambiguous here: both the
  // pause and the failure card have a StoreButton.
  auto at = [&](const char* path) { return s.world.find("Canvas")->find_child(path); };
  auto up = [&](const char* path) {
    GameObject* o = at(path);
    return o && o->active_in_hierarchy();
  };
  auto press = [&](const char* path) { s.tap(at(path), path); };
  const char* buy3 = "StorePanel/Card/MedicPanel/Offer_medkit_3/BuyButton";

  s.tap("PauseButton");
  press("PausePanel/Card/StoreButton");
  EXPECT_TRUE(up("StorePanel"));
  EXPECT_FALSE(up("PausePanel"));
  EXPECT_EQ(s.time_scale(), 0);
  press(buy3);  // 70 -> 10, three more kits
  EXPECT_EQ(s.prefs.get_int("total_coins"), 10);
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 4);
  press(buy3);  // short: the coin panel over the store
  EXPECT_TRUE(up("CoinPanel"));
  press("CoinPanel/Card/OkButton");
  EXPECT_FALSE(up("CoinPanel"));
  EXPECT_TRUE(up("StorePanel"));
  // Closing a panel opened over the store must not restart the level; the clock runs again only
  // after the resume button.
  EXPECT_EQ(s.time_scale(), 0);
  press("StorePanel/Card/BackButton");
  EXPECT_FALSE(up("StorePanel"));
  EXPECT_TRUE(up("PausePanel")) << "back to the panel that opened the store";
  EXPECT_EQ(s.time_scale(), 0) << "still paused";
  press("PausePanel/Card/ResumeButton");
  EXPECT_EQ(s.time_scale(), 1);
  // 1 kit at the start and 3 bought. The label belongs to the level's own button, not to the
  // store, and must have followed.
  EXPECT_EQ(s.world.find("MedKitButton")->find_child("Count")->get_component<Text>()->text, "4")
      << "the level's kit count follows the purchase";

  // The same from the failure panel (which the enemy at its mark keeps up
  // under the store); the store's play button also comes back to it.
  s.lose();
  ASSERT_TRUE(s.shown("LevelFailPanel"));
  s.wait(0.5f);  // the card's pop
  // Both exits are tried from the same lost level, one after the other, so the failure panel also
  // has to survive being covered twice.
  for (const char* leave : {"StorePanel/Card/BackButton", "StorePanel/Card/PlayButton"}) {
    SCOPED_TRACE(leave);
    press("LevelFailPanel/Card/StoreButton");
    EXPECT_TRUE(up("StorePanel"));
    press(leave);
    EXPECT_FALSE(up("StorePanel"));
    EXPECT_TRUE(up("LevelFailPanel"));
    EXPECT_EQ(s.time_scale(), 0) << "an ended level is not unfrozen";
    // The store's play button leads back here and does not start loading a level.
    EXPECT_FALSE(s.shown("LoadingPanel"));
  }
  EXPECT_EQ(s.warnings_and_errors(), 0) << s.log_text();
}

// 60 and 50 frames a second; each TEST_P above and below runs once at both.
INSTANTIATE_TEST_SUITE_P(FrameTimes, LevelSceneAt, ::testing::Values(1.0f / 60, 0.02f));

TEST(LevelScene, MenuFromTheFailPanelAlsoLeavesThroughTheLoadingPanel) {
  LevelScene s;
  s.start();
  s.lose();
  s.tap("HomeButton", false);
  EXPECT_TRUE(s.shown("LoadingPanel"));
  EXPECT_EQ(s.prefs.get_int("Playing_first_time"), 0);
  s.load_out();
  EXPECT_TRUE(s.in_menu());
}

// The card's pop ends in success_effect_completed, which offers the rating
// on level 6 to a player who may be asked.
TEST(LevelScene, RatingPromptFollowsTheWinOnItsLevelsAndNoThanksIsFinal) {
  struct Case {
    int level;
    int may_ask;
    bool prompt;
  };
  // The first row is the one that prompts. Each of the others changes a single value from it, the
  // level or the permission, so either one alone must hold the prompt back.
  for (const Case c : {Case{6, 1, true}, Case{5, 1, false}, Case{6, -1, false}, Case{6, 0, false}}) {
    SCOPED_TRACE(c.level);
    LevelScene s;
    s.prefs.set_int("levels_unlocked", c.level);
    s.prefs.set_int("yes_no_rate_us", c.may_ask);
    s.start();
    s.win();
    // The prompt comes from the end of the card's pop, so the check has to wait until that is
    // over, also in the rows that expect none.
    s.wait(0.5f);
    EXPECT_EQ(s.shown("RateUsPanel"), c.prompt) << "may ask " << c.may_ask;
    if (!c.prompt) continue;
    s.tap("RateNoButton");
    EXPECT_FALSE(s.shown("RateUsPanel"));
    // Declining stores 0, the same value that keeps the prompt away in the last row of the table,
    // so it will not return on a later win.
    EXPECT_EQ(s.prefs.get_int("yes_no_rate_us"), 0);
    EXPECT_TRUE(s.shown("NextButton")) << "the result is still there to go on from";
  }
}

TEST(LevelScene, SettingsTogglesAndVolumeStepsAreWired) {
  LevelScene s;
  s.start();
  s.tap("PauseButton");
  s.tap("SettingsButton");
  GameObject* card = s.world.find("SettingsPanel")->find_child("Card");
  GameObject* sound = card->find_child("SoundRow/Toggle");
  GameObject* music = card->find_child("MusicRow/Toggle");
  ASSERT_TRUE(sound && music);

  // A fresh install: the first press mutes, and only that toggle shows it.
  s.tap(sound, "sound toggle");
  // The stored word answers whether the sound is muted, so "yes" means silence. After two presses
  // the music reads "no" and plays.
  EXPECT_EQ(s.prefs.get_string("Sound"), "yes");
  EXPECT_TRUE(GameManager1::isSoundMute);
  EXPECT_TRUE(sound->find_child("Off")->active_self());
  EXPECT_FALSE(sound->find_child("On")->active_self());
  EXPECT_TRUE(music->find_child("On")->active_self());
  s.tap(music, "music toggle");
  s.tap(music, "music toggle");
  EXPECT_EQ(s.prefs.get_string("Music"), "no");
  EXPECT_TRUE(music->find_child("On")->active_self());

  // Volume steps from the first-run 0.5, clamped at the top.
  for (int i = 0; i < 7; ++i) s.tap(card->find_child("MusicVolume/Plus"), "music +");
  // A step is 0.1, as the single press on the sound's minus shows: 0.5 + 5 steps reaches 1.0, and
  // the last two of the seven presses must change nothing.
  EXPECT_FLOAT_EQ(s.prefs.get_float("music_value"), 1.0f);
  s.tap(card->find_child("SoundVolume/Minus"), "sound -");
  EXPECT_NEAR(s.prefs.get_float("sound_value"), 0.4f, 1e-6);
  EXPECT_NEAR(GameManager1::sound_volume, 0.4f, 1e-6);
  // One press has to reach three places, the preference, the running value in GameManager1 and the
  // slider. They are compared with a tolerance because 0.4 comes from float arithmetic.
  EXPECT_NEAR(card->find_child("SoundVolume/Slider")->get_component<Slider>()->value(), 0.4f, 1e-6);

  s.tap("SettingsBackButton");
  EXPECT_TRUE(s.shown("PausePanel"));
  EXPECT_EQ(s.warnings_and_errors(), 0) << s.log_text();
}

TEST_P(LevelSceneAt, ConsumableButtonsSpendOneEachAndNothingBehindThePause) {
  LevelScene s(GetParam());
  s.prefs.set_int("air_strike_count", 1);
  s.prefs.set_int("medic_pack_count", 2);
  s.start();
  // Reads the number on the button itself, so each check below compares the label as well as the
  // stored count.
  auto count = [&](const char* button) {
    return s.world.find(button)->find_child("Count")->get_component<Text>()->text;
  };
  EXPECT_EQ(count("AirStrikeButton"), "1");
  EXPECT_EQ(count("MedKitButton"), "2");

  s.tap("AirStrikeButton");
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 0);
  EXPECT_EQ(count("AirStrikeButton"), "0");
  EXPECT_EQ(s.played("play_request_air_strike"), 1);
  // The second press finds a count of 0: it must not go to -1, and the radio call must not play
  // again.
  s.tap("AirStrikeButton");
  EXPECT_EQ(s.prefs.get_int("air_strike_count"), 0) << "none left: nothing spent";
  EXPECT_EQ(s.played("play_request_air_strike"), 1);

  s.tap("MedKitButton");
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 1);
  EXPECT_EQ(s.prefs.get_int("MedKitUsed"), 1);
  EXPECT_EQ(count("MedKitButton"), "1");

  // Behind the pause panel the kit cannot be reached, and the level stays stopped.
  s.tap("PauseButton");
  GameObject* kit = s.world.find("MedKitButton");
  // Pressed by position and without tap(), which insists that its object is on screen. What counts
  // is where the finger lands: with the pause panel up, that spot must not spend the remaining
  // kit.
  const Vec2 p = kit->get_component<RectElement>()->screen_rect().center();
  Touches::of(s.world).press(0, p);
  s.step(2);
  Touches::of(s.world).release(0, p);
  s.step(2);
  EXPECT_EQ(s.prefs.get_int("medic_pack_count"), 1);
  EXPECT_EQ(s.time_scale(), 0);
  EXPECT_EQ(s.warnings_and_errors(), 0) << s.log_text();
}

}  // namespace
