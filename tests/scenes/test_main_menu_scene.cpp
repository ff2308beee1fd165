// The menu scene as the game loads it from assets/scenes/main_menu.json,
// pressed by a finger on each button's rectangle at 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "scenes/menu_scene.h"
#include "ads/links.h"
#include "ads/store_links.h"
#include "menus/level_unlocked_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/input/touches.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "support/alloc_counter.h"
#include "scenes/game_scenes.h"
#include "state/game_manager.h"

namespace {

using platform::GameObject;
using test::MenuScene;

// Nothing is stored beforehand, so the menu opens on the language list and keeps the main panel
// hidden. One tap has to store the choice, translate the captions and swap the two panels, which
// is why the same panels are checked before and after it.
TEST(MainMenuScene, FirstVisitAsksForALanguageThenTheMainPanelOpens) {
  MenuScene m;
  m.open_menu();
  EXPECT_TRUE(m.up("Canvas/LanguagesPanel"));
  EXPECT_FALSE(m.up("Canvas/MainPanel"));
  const std::string grid = "Canvas/LanguagesPanel/Card/Grid/";
  EXPECT_TRUE(m.up(grid + "English/Marker")) << "entry 1 is marked on the first visit";
  EXPECT_FALSE(m.up(grid + "French/Marker"));

  m.tap(grid + "French");
  // Entries count from one: English is 1 and French is 3. Both keys must end up holding the same
  // number.
  EXPECT_EQ(m.prefs.get_int("LangPrefNew"), 3);
  EXPECT_EQ(m.prefs.get_int("SelLang"), 3);
  EXPECT_EQ(m.languages.current_language(), "French");
  // The caption sits on a panel that was still hidden when the language was tapped, so this shows
  // that the new language reaches it too.
  EXPECT_EQ(m.at("Canvas/MainPanel/PlayButton/Caption")->get_component<platform::Text>()->text, "JOUER");
  EXPECT_FALSE(m.up("Canvas/LanguagesPanel"));
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_GE(m.plays_of("Click"), 1);
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

TEST(MainMenuScene, PlayLeadsThroughTheChapterToTheCurrentLevelAndLoadsTheLevelScene) {
  MenuScene m;
  // The argument sets how far the player has come, and it goes in before the menu opens. With 9,
  // slots 1 to 9 are open and 10 to 15 are locked.
  m.second_visit(9);
  m.open_menu();
  ASSERT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_FALSE(m.up("Canvas/LanguagesPanel"));

  m.tap("Canvas/MainPanel/PlayButton");
  EXPECT_EQ(m.plays_of("PlayChapterClick"), 1);
  ASSERT_TRUE(m.up("Canvas/ChapterSelection"));
  // A chapter has 15 levels and the second begins at 16, so a player at level 9 still sees the
  // lock in place of the second chapter's button.
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter1/Chapter1Button"));
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter2/Chapter2Locked"));
  EXPECT_FALSE(m.up("Canvas/ChapterSelection/Chapter2/Chapter2Button"));

  m.tap("Canvas/ChapterSelection/Chapter1/Chapter1Button");
  ASSERT_TRUE(m.up("Canvas/LevelSelection"));
  const std::string row = "Canvas/LevelSelection/Row/Levels/";
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    // Each slot shows exactly one of its two objects. Slot 9 gives Level9 shown and Locked9
    // hidden; slot 10 gives the reverse.
    EXPECT_EQ(m.up(row + "Level" + std::to_string(k)), k <= 9);
    EXPECT_EQ(m.up(row + "Locked" + std::to_string(k)), k > 9);
  }
  // An unlocked slot also tells whether it is behind the player or next to play: 8 carries Open, 9
  // carries Current.
  EXPECT_TRUE(m.up(row + "Level8/Open"));
  EXPECT_TRUE(m.up(row + "Level9/Current"));

  // The row slides level 9 into view; a finger can then reach it.
  m.frames(30);
  GameObject* nine = m.at(row + "Level9");
  const auto view = m.at("Canvas/LevelSelection/Row")->get_component<platform::RectElement>()->screen_rect();
  // Only the slot's centre has to lie inside the row's rectangle, so a slot partly cut off at the
  // edge would still pass.
  EXPECT_TRUE(view.contains(nine->get_component<platform::RectElement>()->screen_rect().center()));
  m.tap(row + "Level9");
  // The chosen level is kept in a static, so it outlives the menu scene and is there for the level
  // scene to read.
  EXPECT_EQ(GameManager::level_no, 9);
  EXPECT_TRUE(m.up("Canvas/LoadingPanel"));
  EXPECT_EQ(m.plays_of("PlayLastClick"), 1);
  // The load may take several frames. The loop stops as soon as scene "1" is active and gives up
  // after 120 frames, two seconds at 1/60 s; the check after it then reports the failure.
  for (int i = 0; i < 120 && m.world.active_scene_name() != "1"; ++i) m.frames(1);
  EXPECT_EQ(m.world.active_scene_name(), "1");
}

// Level 16 is the first one past the 15 of chapter one, so it is the smallest progress that opens
// chapter two while leaving chapter three locked.
TEST(MainMenuScene, TheSecondChapterOpensAtLevelSixteenWithItsFirstSlotCurrent) {
  MenuScene m;
  m.second_visit(16);
  m.open_menu();
  m.tap("Canvas/MainPanel/PlayButton");
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter2/Chapter2Button"));
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter3/Chapter3Locked"));
  m.tap("Canvas/ChapterSelection/Chapter2/Chapter2Button");
  EXPECT_EQ(GameManager::ChapterNum, 2);
  const std::string row = "Canvas/LevelSelection/Row/Levels/";
  // Slot names start again at Level1 in every chapter, while MyLevel holds the number across
  // chapters: slot 1 of chapter 2 is level 16. Locked2 below therefore stands for level 17.
  EXPECT_EQ(m.at(row + "Level1")->get_component<LevelUnlockedHandler>()->MyLevel, 16);
  EXPECT_TRUE(m.up(row + "Level1/Current"));
  EXPECT_TRUE(m.up(row + "Locked2"));

  // Back to the chapters, where a locked chapter only says so.
  m.tap("Canvas/LevelSelection/BackButton");
  m.tap("Canvas/ChapterSelection/Chapter3/Chapter3Locked");
  EXPECT_EQ(m.plays_of("LockButton"), 1);
  EXPECT_TRUE(m.up("Canvas/ChapterSelection"));
}

// The stored strings say whether the channel is muted, not whether it is on: Off writes "yes" with
// a volume of 0, On writes "no" with a volume of 1.
TEST(MainMenuScene, TheSettingsSwitchesStoreTheChoiceAndMoveTheMarkers) {
  MenuScene m;
  m.second_visit(1);
  m.open_menu();
  m.tap("Canvas/MainPanel/SettingsButton");
  const std::string music = "Canvas/SettingsPanel/Card/MusicRow/";
  ASSERT_TRUE(m.up("Canvas/SettingsPanel"));
  EXPECT_TRUE(m.up(music + "On/Selected"));
  EXPECT_FALSE(m.up(music + "Off/Selected"));

  m.tap(music + "Off");
  EXPECT_EQ(m.prefs.get_string("Music"), "yes");
  // Exact comparison is fine here, since 0 and 1 have exact float values.
  EXPECT_EQ(m.prefs.get_float("music_value"), 0.0f);
  EXPECT_FALSE(m.up(music + "On/Selected"));
  EXPECT_TRUE(m.up(music + "Off/Selected"));

  m.tap("Canvas/SettingsPanel/Card/SoundRow/Off");
  EXPECT_EQ(m.prefs.get_string("Sound"), "yes");
  // Sound is switched off first so that the "no" read afterwards must have been written by this
  // tap and cannot be a value left from the start.
  m.tap("Canvas/SettingsPanel/Card/SoundRow/On");
  EXPECT_EQ(m.prefs.get_string("Sound"), "no");
  EXPECT_EQ(m.prefs.get_float("sound_value"), 1.0f);

  // The language pages open in place of the settings, and back returns to them.
  m.tap("Canvas/SettingsPanel/Card/LanguageButton");
  EXPECT_TRUE(m.up("Canvas/LanguagePages"));
  EXPECT_FALSE(m.up("Canvas/SettingsPanel"));
  m.tap("Canvas/LanguagePages/Card/BackButton");
  EXPECT_TRUE(m.up("Canvas/SettingsPanel"));
}

TEST(MainMenuScene, ExitAsksOnceForARatingAndANoQuits) {
  MenuScene m;
  m.second_visit(3);
  // With -1 stored, a yes to leaving brings up the rating question before the game quits.
  // Declining it stores 0 and then requests the quit.
  m.prefs.set_int("yes_no_rate_us", -1);
  m.open_menu();
  m.tap("Canvas/MainPanel/ExitButton");
  ASSERT_TRUE(m.up("Canvas/ExitQuestion"));
  m.tap("Canvas/ExitQuestion/Card/NoButton");
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_FALSE(m.app.quit_requested());

  // The same visit goes through the exit question a second time, which shows that the earlier no
  // left the menu usable.
  m.tap("Canvas/MainPanel/ExitButton");
  m.tap("Canvas/ExitQuestion/Card/YesButton");
  ASSERT_TRUE(m.up("Canvas/WantToRate"));
  m.tap("Canvas/WantToRate/Card/NoButton");
  EXPECT_EQ(m.prefs.get_int("yes_no_rate_us"), 0);
  EXPECT_TRUE(m.app.quit_requested());
}

TEST(MainMenuScene, ArsenalAndStoreOpenTheirPanelsAndBackReturnsToTheMainPanel) {
  MenuScene m;
  m.second_visit(1);
  m.open_menu();
  m.tap("Canvas/MainPanel/ArsenalButton");
  ASSERT_TRUE(m.up("Canvas/WeaponStorePanel"));
  EXPECT_TRUE(m.up("Canvas/WeaponStorePanel/Card/Pages/Assault")) << "the arsenal opens on its first tab";
  m.tap("Canvas/WeaponStorePanel/Card/BackButton");
  EXPECT_FALSE(m.up("Canvas/WeaponStorePanel"));
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  m.tap("Canvas/MainPanel/StoreButton");
  ASSERT_TRUE(m.up("Canvas/StorePanel"));
  m.tap("Canvas/StorePanel/Card/BackButton");
  EXPECT_FALSE(m.up("Canvas/StorePanel"));
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  // The count covers the whole test, so opening and closing both panels plays this sound once in
  // total.
  EXPECT_EQ(m.plays_of("PlayWeaponClick"), 1);
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

// The menu's house ads by finger: the icon opens the game on it, NEW GAMES
// our listing (no promotion client here), the house banner's strip the game
// it shows, and the info button slides the privacy-policy button out and back.
TEST(MainMenuScene, HouseButtonsOpenStorePagesAndTheInfoButtonSlidesThePrivacyButton) {
  // The link settings are shared by the whole process. This is a copy, so replacing them on the
  // next line leaves the saved values intact.
  const StoreLinkSettings saved = store_link_settings();
  set_store_link_settings(load_store_link_settings(DROVENMARK_SOURCE_DIR "/assets/links.json"));
  // Putting the settings back in a destructor also covers a failed ASSERT, which returns early.
  // The guard refers to the saved copy, so it has to be declared after it; being declared before
  // the menu, it runs once the menu is gone.
  struct Restore {
    const StoreLinkSettings& s;
    ~Restore() { set_store_link_settings(s); }
  } restore{saved};
  MenuScene m;
  m.second_visit(2);
  m.open_menu();
  ASSERT_TRUE(m.up("Canvas/MainPanel"));
  ASSERT_TRUE(m.up("Canvas/HouseBanner/Strip")) << "the house banner runs from the start";
  const std::string store = "https://play.google.com/store/apps/details?id=com.drovenmark.";
  // A reference to the application's own list, so each tap's new entry shows up here without
  // fetching it again.
  const auto& opened = m.app.opened_addresses();

  m.tap("Canvas/MainPanel/HouseIcon");
  ASSERT_EQ(opened.size(), 1u) << m.log_text();
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test: any of the store's game pages passes.
  EXPECT_EQ(opened.back().rfind(store, 0), 0u) << opened.back();
  EXPECT_NE(opened.back(), store + "game") << "never this game";
  m.tap("Canvas/MainPanel/NewGamesButton");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened.back(), links::more_games_link1);
  m.tap("Canvas/HouseBanner/Strip");
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened.back().rfind(store, 0), 0u) << opened.back();

  // Reads the position anew on each call, so the same expression serves before, during and after
  // the slide.
  auto x = [&] { return m.at("Canvas/MainPanel/PrivacyPolicyButton")->get_component<platform::RectElement>()->anchored_position().x; };
  const float hidden = x();
  EXPECT_LT(hidden, 0) << "off the left edge at first";
  m.tap("Canvas/MainPanel/InfoButton");
  m.frames(30);
  EXPECT_GT(x(), 0) << "slid out";
  // The button can only be tapped while it is out; at its resting place it lies past the left
  // edge.
  m.tap("Canvas/MainPanel/PrivacyPolicyButton");
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened.back(), links::privacy_link);
  m.tap("Canvas/MainPanel/InfoButton");
  m.frames(30);
  // Compared exactly: the slide has to finish on its starting position, not merely close to it.
  EXPECT_EQ(x(), hidden) << "and back";
}

}  // namespace

// The skinned menu, idle and with a key held down: its frames and the
// interface's draw list allocate nothing once warm.
TEST(MainMenuScene, WarmFramesAllocateNothingIdleOrWithAKeyHeld) {
  MenuScene m;
  m.prefs.set_int("language_selected", 1);  // past the first visit's language list
  m.open_menu();
  ASSERT_TRUE(m.up("Canvas/MainPanel")) << m.log_text();
  // One list serves both passes, so storage it gained while warming up is reused in the counted
  // frames.
  platform::UiDrawList list;
  const platform::Vec2 key =
      m.at("Canvas/MainPanel/ArsenalButton")->get_component<platform::RectElement>()->screen_rect().center();
  // The idle pass has to come first, because the finger put down in the second pass stays down
  // until after the loop.
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "key held" : "idle");
    if (held) platform::Touches::of(m.world).press(0, key);
    for (int i = 0; i < 30; ++i) {  // warm
      m.frames(1);
      list.build(m.world);
    }
    // Proves that the intended state is being measured. If the press missed the button, the second
    // pass would just count idle frames again.
    ASSERT_EQ(m.at("Canvas/MainPanel/ArsenalButton")->get_component<platform::Button>()->pressed(), held);
    // Counting starts only now, since the check above builds strings and may allocate itself.
    test_support::CountAllocations counting;
    for (int i = 0; i < 60; ++i) {
      m.frames(1);
      list.build(m.world);
    }
    EXPECT_EQ(counting.count(), 0);
  }
  platform::Touches::of(m.world).release(0, key);
  m.frames(2);
}
