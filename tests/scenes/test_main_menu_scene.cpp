// The menu scene as the game loads it from assets/scenes/main_menu.json,
// pressed by a finger on each button's rectangle at 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "level/fixture.h"
#include "menus/level_unlocked_handler.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/input/touches.h"
#include "platform/services/application.h"
#include "platform/services/localization.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/text.h"
#include "scenes/game_scenes.h"
#include "state/game_manager.h"

namespace {

using platform::GameObject;

struct MenuScene : test::GameFixture {
  platform::DesktopApplication app{no_browser()};
  platform::Localization languages;
  platform::Application* saved_app = platform::services().app;
  platform::Localization* saved_languages = platform::services().localization;

  MenuScene() {
    languages.load_file(DROVENMARK_SOURCE_DIR "/assets/localization.csv");
    platform::services().app = &app;
    platform::services().localization = &languages;
  }
  ~MenuScene() {
    platform::services().app = saved_app;
    platform::services().localization = saved_languages;
  }

  // Loads the menu the way the game does (every scene registered, so the
  // loading panel can reach the level).
  void open_menu() {
    scenes::register_game_scenes(world, DROVENMARK_SOURCE_DIR "/assets");
    ASSERT_TRUE(world.load_scene_now("main_menu")) << log_text();
    frames(2);
  }
  std::string log_text() const {
    std::string s;
    for (const auto& l : log.lines()) s += l.text + "\n";
    return s;
  }
  // "Canvas/MainPanel/PlayButton" and the like.
  GameObject* at(const std::string& path) {
    const auto slash = path.find('/');
    GameObject* root = nullptr;
    std::vector<GameObject*> roots;
    world.roots(roots);
    for (GameObject* r : roots)
      if (r->name() == path.substr(0, slash)) root = r;
    if (!root || slash == std::string::npos) return root;
    return root->find_child(path.substr(slash + 1));
  }
  bool up(const std::string& path) {
    GameObject* o = at(path);
    return o && o->active_in_hierarchy();
  }
  // A finger down and up on the centre of the button's rectangle.
  void tap(const std::string& path) {
    GameObject* o = at(path);
    ASSERT_TRUE(o && o->active_in_hierarchy()) << path << " is not on screen";
    const platform::Vec2 p = o->get_component<platform::RectElement>()->screen_rect().center();
    auto& touches = platform::Touches::of(world);
    touches.press(0, p);
    frames(2);
    touches.release(0, p);
    frames(3);
  }
  int plays_of(const std::string& clip) {
    auto* out = world.system<platform::AudioSystem>().backend_as<platform::NullAudioBackend>();
    int n = 0;
    for (const auto& r : out->records()) n += r.clip_name() == clip ? 1 : 0;
    return n;
  }
  void second_visit(int levels_unlocked) {
    prefs.set_int("language_selected", 1);
    prefs.set_int("levels_unlocked", levels_unlocked);
  }

 private:
  static platform::DesktopApplicationSettings no_browser() {
    platform::DesktopApplicationSettings s;
    s.launch_browser = false;
    return s;
  }
};

TEST(MainMenuScene, FirstVisitAsksForALanguageThenTheMainPanelOpens) {
  MenuScene m;
  m.open_menu();
  EXPECT_TRUE(m.up("Canvas/LanguagesPanel"));
  EXPECT_FALSE(m.up("Canvas/MainPanel"));
  const std::string grid = "Canvas/LanguagesPanel/Card/Grid/";
  EXPECT_TRUE(m.up(grid + "English/Marker")) << "entry 1 is marked on the first visit";
  EXPECT_FALSE(m.up(grid + "French/Marker"));

  m.tap(grid + "French");
  EXPECT_EQ(m.prefs.get_int("LangPrefNew"), 3);
  EXPECT_EQ(m.prefs.get_int("SelLang"), 3);
  EXPECT_EQ(m.languages.current_language(), "French");
  EXPECT_EQ(m.at("Canvas/MainPanel/PlayButton/Caption")->get_component<platform::Text>()->text, "JOUER");
  EXPECT_FALSE(m.up("Canvas/LanguagesPanel"));
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_GE(m.plays_of("Click"), 1);
  EXPECT_EQ(m.warnings_and_errors(), 0) << m.log_text();
}

TEST(MainMenuScene, PlayLeadsThroughTheChapterToTheCurrentLevelAndLoadsTheLevelScene) {
  MenuScene m;
  m.second_visit(9);
  m.open_menu();
  ASSERT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_FALSE(m.up("Canvas/LanguagesPanel"));

  m.tap("Canvas/MainPanel/PlayButton");
  EXPECT_EQ(m.plays_of("PlayChapterClick"), 1);
  ASSERT_TRUE(m.up("Canvas/ChapterSelection"));
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter1/Chapter1Button"));
  EXPECT_TRUE(m.up("Canvas/ChapterSelection/Chapter2/Chapter2Locked"));
  EXPECT_FALSE(m.up("Canvas/ChapterSelection/Chapter2/Chapter2Button"));

  m.tap("Canvas/ChapterSelection/Chapter1/Chapter1Button");
  ASSERT_TRUE(m.up("Canvas/LevelSelection"));
  const std::string row = "Canvas/LevelSelection/Row/Levels/";
  for (int k = 1; k <= 15; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k));
    EXPECT_EQ(m.up(row + "Level" + std::to_string(k)), k <= 9);
    EXPECT_EQ(m.up(row + "Locked" + std::to_string(k)), k > 9);
  }
  EXPECT_TRUE(m.up(row + "Level8/Open"));
  EXPECT_TRUE(m.up(row + "Level9/Current"));

  // The row slides level 9 into view; a finger can then reach it.
  m.frames(30);
  GameObject* nine = m.at(row + "Level9");
  const auto view = m.at("Canvas/LevelSelection/Row")->get_component<platform::RectElement>()->screen_rect();
  EXPECT_TRUE(view.contains(nine->get_component<platform::RectElement>()->screen_rect().center()));
  m.tap(row + "Level9");
  EXPECT_EQ(GameManager::level_no, 9);
  EXPECT_TRUE(m.up("Canvas/LoadingPanel"));
  EXPECT_EQ(m.plays_of("PlayLastClick"), 1);
  for (int i = 0; i < 120 && m.world.active_scene_name() != "1"; ++i) m.frames(1);
  EXPECT_EQ(m.world.active_scene_name(), "1");
}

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
  EXPECT_EQ(m.at(row + "Level1")->get_component<LevelUnlockedHandler>()->MyLevel, 16);
  EXPECT_TRUE(m.up(row + "Level1/Current"));
  EXPECT_TRUE(m.up(row + "Locked2"));

  // Back to the chapters, where a locked chapter only says so.
  m.tap("Canvas/LevelSelection/BackButton");
  m.tap("Canvas/ChapterSelection/Chapter3/Chapter3Locked");
  EXPECT_EQ(m.plays_of("LockButton"), 1);
  EXPECT_TRUE(m.up("Canvas/ChapterSelection"));
}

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
  EXPECT_EQ(m.prefs.get_float("music_value"), 0.0f);
  EXPECT_FALSE(m.up(music + "On/Selected"));
  EXPECT_TRUE(m.up(music + "Off/Selected"));

  m.tap("Canvas/SettingsPanel/Card/SoundRow/Off");
  EXPECT_EQ(m.prefs.get_string("Sound"), "yes");
  m.tap("Canvas/SettingsPanel/Card/SoundRow/On");
  EXPECT_EQ(m.prefs.get_string("Sound"), "no");
  EXPECT_EQ(m.prefs.get_float("sound_value"), 1.0f);

  // The language list opens in place of the settings, and OK goes to the main panel.
  m.tap("Canvas/SettingsPanel/Card/LanguageButton");
  EXPECT_TRUE(m.up("Canvas/LanguagesPanel"));
  EXPECT_FALSE(m.up("Canvas/SettingsPanel"));
  m.tap("Canvas/LanguagesPanel/Card/OkButton");
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
}

TEST(MainMenuScene, ExitAsksOnceForARatingAndANoQuits) {
  MenuScene m;
  m.second_visit(3);
  m.prefs.set_int("yes_no_rate_us", -1);
  m.open_menu();
  m.tap("Canvas/MainPanel/ExitButton");
  ASSERT_TRUE(m.up("Canvas/ExitQuestion"));
  m.tap("Canvas/ExitQuestion/Card/NoButton");
  EXPECT_TRUE(m.up("Canvas/MainPanel"));
  EXPECT_FALSE(m.app.quit_requested());

  m.tap("Canvas/MainPanel/ExitButton");
  m.tap("Canvas/ExitQuestion/Card/YesButton");
  ASSERT_TRUE(m.up("Canvas/WantToRate"));
  m.tap("Canvas/WantToRate/Card/NoButton");
  EXPECT_EQ(m.prefs.get_int("yes_no_rate_us"), 0);
  EXPECT_TRUE(m.app.quit_requested());
}

TEST(MainMenuScene, PlaceholderScreensGoBackToTheMainPanel) {
  MenuScene m;
  m.second_visit(1);
  m.open_menu();
  for (const char* open : {"ArsenalButton", "StoreButton"}) {
    SCOPED_TRACE(open);
    m.tap(std::string("Canvas/MainPanel/") + open);
    ASSERT_TRUE(m.up("Canvas/WeaponStorePanel"));
    m.tap("Canvas/WeaponStorePanel/Card/BackButton");
    EXPECT_FALSE(m.up("Canvas/WeaponStorePanel"));
    EXPECT_TRUE(m.up("Canvas/MainPanel"));
  }
  EXPECT_EQ(m.plays_of("PlayWeaponClick"), 1);
  EXPECT_EQ(m.plays_of("play_back_sound"), 2);
}

}  // namespace
