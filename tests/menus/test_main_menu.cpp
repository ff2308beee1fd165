/*
 * Runs the main menu controller against a complete but simplified canvas and checks the panels,
 * saved preferences, static game state, sounds and quit requests it leaves behind. MenuScene
 * builds the scene and wires each panel into main_menu_1; open() adds the first frame, in which
 * the menu decides what to show, and reopen() replays that for a return visit. Tests set
 * preferences before open(), since they are read at start, then call operations by name through
 * press(), as a button would. Preferences outlive a reopen, while the objects are rebuilt and the
 * fixture's pointers are refreshed by the builder.
 */
#include <gtest/gtest.h>

#include "ads/links.h"

#include "menu_fixture.h"
#include "menus/level_unlocked_handler.h"
#include "menus/link_address.h"
#include "menus/main_menu_1.h"
#include "platform/services/localization.h"
#include "platform/ui_text/set_language.h"

using namespace platform;

namespace {

// Stand-ins for the panels' own components, reduced to what the menu touches.
class WeaponStoreCombined : public Component {
  // The type is local to this file, so the menu can't name it and reaches SelectedPanel only
  // through the name given in reflect.
  DM_COMPONENT_UNREGISTERED(WeaponStoreCombined)
  int SelectedPanel = 0;
  void reflect(Fields& f) override { f("SelectedPanel", SelectedPanel); }
};

// Records which page the menu asked for and which panel to return to. The page starts at -1, so
// that a request for page 0 can be told from no request. The coin panel carries one as well,
// because the menu hands it a previous panel in the same way.
class store_selection : public Component {
  DM_COMPONENT_UNREGISTERED(store_selection)
  int active_panel_no = -1;
  Ref<GameObject> prev_panel;
  void set_prev_panel(GameObject* obj) { prev_panel = obj; }
  void reflect(Fields& f) override { f("active_panel_no", active_panel_no); }
  static void bind(Methods& m) { m("set_prev_panel", &store_selection::set_prev_panel); }
};

// Counts redraws. Tests compare the count before and after an operation, because the start of the
// menu already adds one.
class show_values : public Component {
  DM_COMPONENT_UNREGISTERED(show_values)
  int shows = 0;
  void show() { ++shows; }
  static void bind(Methods& m) { m("show", &show_values::show); }
};

class Share : public Component {
  DM_COMPONENT_UNREGISTERED(Share)
  int shares = 0;
  void share_game() { ++shares; }
  static void bind(Methods& m) { m("share_game", &Share::share_game); }
};

// Keeps the names in call order, so one list shows both which swap ran and how often.
class SpriteSwitchLog : public Component {
  DM_COMPONENT(SpriteSwitchLog)
  std::vector<std::string> swaps;
  void sprite_swap() { swaps.push_back("sprite_swap"); }
  void sprite_swap2() { swaps.push_back("sprite_swap2"); }
  static void bind(Methods& m) {
    m("sprite_swap", &SpriteSwitchLog::sprite_swap);
    m("sprite_swap2", &SpriteSwitchLog::sprite_swap2);
  }
};

// Scene and handles for the menu tests. The pointers below are filled in by the scene builder and
// are only valid after build(); a reopen() assigns them anew, so a copy a test took earlier must
// not be used after it.
struct MenuScene : test::MenuFixture {
  main_menu_1* menu = nullptr;
  GameObject *main_panel, *settings, *level_sel, *chapters, *languages, *store, *nec, *rate, *want_rate, *reward,
      *weapon_sel, *weapon_upgrade, *map, *store_weapon, *weapon_store, *loading_obj;
  GameObject *music_on, *music_off, *sound_on, *sound_off;
  std::vector<GameObject*> langs;
  test::LoadingLog* loading = nullptr;
  store_selection* store_sel = nullptr;
  WeaponStoreCombined* weapon_store_sel = nullptr;
  show_values* coins_label = nullptr;

  void build(int lang_entries = 5) {
    // The entry count is captured by value because the builder runs again on each reopen(), after
    // build() has returned.
    world.register_scene("main_menu", [this, lang_entries](World& w) {
      add_camera(w);
      GameObject* canvas = w.create_object("Canvas");
      main_panel = panel(w, "MainPanel", canvas);
      settings = panel(w, "Settings", canvas);
      music_on = w.create_object("MusicOn", settings);
      music_off = w.create_object("MusicOff", settings);
      sound_on = w.create_object("SoundOn", settings);
      sound_off = w.create_object("SoundOff", settings);
      level_sel = panel(w, "LevelSelection", canvas);
      chapters = panel(w, "ChapterSelection", canvas);
      languages = panel(w, "Languages", canvas);
      // Without this a second build would append to the old list, and the menu would be given ten
      // entries, five of them from the scene that is gone.
      langs.clear();
      for (int i = 0; i < lang_entries; ++i) {
        GameObject* e = w.create_object("Lang" + std::to_string(i), languages);
        // Must stay the first child of the entry: the marker checks below read children().front().
        w.create_object("Marker", e);
        // The name matches a column heading of the table in the language cycling test, which is
        // how a choice there becomes the current language.
        e->add_component<SetLanguage>()->language = "Lang" + std::to_string(i);
        langs.push_back(e);
      }
      store = panel(w, "Store", canvas);
      store_sel = store->add_component<store_selection>();
      nec = panel(w, "CoinPanel", canvas);
      nec->set_tag("nec");
      nec->add_component<store_selection>();  // answers set_prev_panel the same way
      rate = panel(w, "RateUs", canvas);
      want_rate = panel(w, "WantToRate", canvas);
      reward = panel(w, "Reward", canvas);
      weapon_sel = panel(w, "WeaponSelection", canvas);
      weapon_upgrade = panel(w, "WeaponUpgrade", canvas);
      map = panel(w, "MapSelection", canvas);
      store_weapon = panel(w, "StoreWeapon", canvas);
      weapon_store = panel(w, "WeaponStore", canvas);
      weapon_store_sel = weapon_store->add_component<WeaponStoreCombined>();
      loading_obj = panel(w, "LoadingPanel", canvas);
      loading = loading_obj->add_component<test::LoadingLog>();
      coins_label = w.create_object("Coins", canvas)->add_component<show_values>();

      // Comes last so that each panel exists before it is assigned. The fields need to be set
      // before the first frame, when the menu starts using them.
      menu = w.create_object("GameManager")->add_component<main_menu_1>();
      menu->MusicEnableSelected = music_on;
      menu->MusicDisabledSelected = music_off;
      menu->SoundEnableSelected = sound_on;
      menu->SoundDisabledSelected = sound_off;
      menu->StoreWeaponPanel = store_weapon;
      menu->main_menu_panel = main_panel;
      menu->setting_menu_panel = settings;
      menu->level_selection_panel = level_sel;
      menu->Weapon_Selection = weapon_sel;
      menu->Weapon_Upgrade_panel = weapon_upgrade;
      menu->languages_panel = languages;
      menu->store_panel = store;
      menu->nec_panel = nec;
      menu->rate_us_panel = rate;
      menu->want_to_rate = want_rate;
      menu->reward_panel = reward;
      menu->MapSelection = map;
      menu->loading_panel = loading_obj;
      for (GameObject* e : langs) menu->LangObjs.push_back(e);
      menu->ChapterSelection = chapters;
      menu->WeaponStorePanel = weapon_store;
    });
    world.load_scene_now("main_menu");
  }
  // The menu as a player meets it: built and through its first frame.
  void open(int lang_entries = 5) {
    // Building alone already runs the menu's creation work; the frame that follows runs its start.
    // A test of creation only calls build() and skips this step.
    build(lang_entries);
    frames(1);
  }
  // Back from a level: the scene again, through its first frame.
  void reopen() {
    // This switch waits for the end of a frame, unlike load_scene_now in build(). So the first of
    // the two frames replaces the scene and the second is the new menu's first.
    world.load_scene("main_menu");
    frames(2);
  }
  // The name has to be one that main_menu_1 binds, or the assertion fails. It leaves only this
  // helper, so the calling test goes on after a failure.
  void press(const char* op, const Value& arg = {}) { ASSERT_TRUE(world.call_method(menu, op, arg)) << op; }
  // Counts the lit markers, so a test can rule out a second one left on, which marker(i) alone
  // would miss.
  int shown_markers() const {
    int n = 0;
    for (GameObject* e : langs) n += e->children().front()->active_self() ? 1 : 0;
    return n;
  }
  bool marker(int i) const { return langs[i]->children().front()->active_self(); }
};

TEST(MainMenu, CreationOwnsThreeWeaponsAndStartsTheLanguageIndex) {
  MenuScene s;
  // A stored 0 must be overwritten: weapon 4 is owned after creation even if the preferences say
  // otherwise.
  s.prefs.set_int("weapons_unlocked_4", 0);
  s.build();
  for (const char* key : {"weapons_unlocked_1", "weapons_unlocked_4", "weapons_unlocked_7"})
    EXPECT_EQ(s.prefs.get_int(key), 1) << key;
  // A weapon outside the three is not written at all, not even as 0.
  EXPECT_FALSE(s.prefs.has_key("weapons_unlocked_2"));
  EXPECT_EQ(s.prefs.get_int("LangPrefNew"), 1);

  MenuScene kept;
  kept.prefs.set_int("LangPrefNew", 3);
  kept.build();
  EXPECT_EQ(kept.prefs.get_int("LangPrefNew"), 3) << "only created when missing";
}

TEST(MainMenu, FirstVisitOpensTheLanguageListThenTheMainPanelDirectly) {
  MenuScene s;
  // "yes" in this key means muted. "Sound" is left unset, and a missing key counts as not muted.
  s.prefs.set_string("Music", "yes");
  s.prefs.set_float("music_value", 0.25f);
  s.prefs.set_float("sound_value", 0.75f);
  s.open();
  EXPECT_TRUE(s.languages->active_self());
  EXPECT_FALSE(s.main_panel->active_self());
  EXPECT_EQ(s.shown_markers(), 1);
  // The language index was missing, so creation stored 1, and entry 1 is the one marked.
  EXPECT_TRUE(s.marker(1));
  // Stored by showing the list, before any choice is made. It is what keeps the list closed on the
  // next visit.
  EXPECT_EQ(s.prefs.get_int("language_selected"), 1);
  EXPECT_EQ(s.prefs.get_int("levels_unlocked"), 1) << "created when missing";
  EXPECT_EQ(s.menu->levels_unlocked, 1);
  EXPECT_TRUE(s.menu->isMusicMute);
  EXPECT_FALSE(s.menu->isSoundMute);
  EXPECT_FLOAT_EQ(GameManager1::music_volume, 0.25f);
  EXPECT_FLOAT_EQ(GameManager1::sound_volume, 0.75f);
  EXPECT_FALSE(main_menu_1::IsCameDirect);
  EXPECT_EQ(s.coins_label->shows, 1) << "labels redraw at start";
  EXPECT_EQ(s.app.sleep_timeout(), kSleepNever);
  EXPECT_EQ(s.app.screen_orientation(), ScreenOrientation::AutoRotation);
  EXPECT_EQ(s.app.target_frame_rate(), 60);

  // Writes the chosen index under both keys below and closes the list in favour of the main panel.
  s.press("language_has_been_changed", 3);
  EXPECT_EQ(s.prefs.get_int("LangPrefNew"), 3);
  EXPECT_EQ(s.prefs.get_int("SelLang"), 3);
  EXPECT_FALSE(s.languages->active_self());
  EXPECT_TRUE(s.main_panel->active_self());

  // The menu copies this value at start, so the change shows up only after the reopen.
  s.prefs.set_int("levels_unlocked", 4);
  s.reopen();
  EXPECT_TRUE(s.main_panel->active_self());
  EXPECT_FALSE(s.languages->active_self());
  EXPECT_EQ(s.menu->levels_unlocked, 4);
  EXPECT_FALSE(s.menu->once) << "a new visit asks the rating question again";
}

TEST(MainMenu, SavedLanguageIndexOutsideTheListMarksItsNearestEntry) {
  struct Case {
    int saved;
    int marked;
  };
  // With five entries the valid indexes are 0 to 4: 9 is marked as 4, -3 as 0, and 4 stays as it
  // is. The stored value itself is not checked here.
  for (Case c : {Case{9, 4}, Case{-3, 0}, Case{4, 4}}) {
    MenuScene s;
    s.prefs.set_int("LangPrefNew", c.saved);
    s.open();
    EXPECT_EQ(s.shown_markers(), 1) << c.saved;
    EXPECT_TRUE(s.marker(c.marked)) << c.saved;
    // Opening the list by its button marks the entry again and must apply the same limits as the
    // start did.
    s.press("language_change");
    EXPECT_EQ(s.shown_markers(), 1) << c.saved;
    EXPECT_TRUE(s.marker(c.marked)) << c.saved;
  }
}

// Back from a level that asked for the level selection: a chapter that has
// just opened is shown once, else the level selection.
TEST(MainMenu, DirectReturnShowsANewChapterOnceElseTheLevelSelection) {
  struct Case {
    int levels_unlocked;
    const char* chapter_key;  // written by this start, or nullptr
  };
  // Chapters are 15 levels long, so 16, 31, 46 and 61 are each the first level of a new one. 15 is
  // still in the first chapter. 20 is inside the second and has no "Chap2" key either, yet gets
  // the level selection: only the exact first level announces a chapter.
  const Case cases[] = {{16, "Chap2"}, {31, "Chap3"}, {46, "Chap4"}, {61, "Chap5"}, {20, nullptr}, {15, nullptr}};
  for (const Case& c : cases) {
    MenuScene s;
    // Marks the first visit as done; otherwise the language list would be what opens.
    s.prefs.set_int("language_selected", 1);
    s.prefs.set_int("levels_unlocked", c.levels_unlocked);
    // The level side sets this static flag before it returns to the menu. The start consumes it,
    // as checked below, and remembers the direct return in IsCameDirect.
    GameManager1::make_weapon_selection = true;
    s.open();
    EXPECT_TRUE(main_menu_1::IsCameDirect) << c.levels_unlocked;
    EXPECT_FALSE(GameManager1::make_weapon_selection);
    EXPECT_FALSE(s.languages->active_self());
    EXPECT_EQ(s.chapters->active_self(), c.chapter_key != nullptr) << c.levels_unlocked;
    EXPECT_EQ(s.level_sel->active_self(), c.chapter_key == nullptr) << c.levels_unlocked;
    if (c.chapter_key) {
      EXPECT_EQ(s.prefs.get_int(c.chapter_key), 1);
    }

    // The same return again: the chapter has been shown, the levels come next.
    GameManager1::make_weapon_selection = true;
    // The chapter key written by the first start is now present, so the same level count no longer
    // opens the chapters.
    s.reopen();
    EXPECT_FALSE(s.chapters->active_self()) << c.levels_unlocked;
    EXPECT_TRUE(s.level_sel->active_self()) << c.levels_unlocked;

    // An ordinary return clears the flag.
    s.reopen();
    // No request was made before this last reopen, so the start resets the flag and shows the main
    // panel again.
    EXPECT_FALSE(main_menu_1::IsCameDirect);
    EXPECT_TRUE(s.main_panel->active_self());
  }
}

TEST(MainMenu, EachPanelButtonHidesItsPanelShowsTheNextAndSounds) {
  struct Case {
    const char* op;
    // Pointers to members, because the table is filled before the scene exists; each is resolved
    // against s only when its row runs.
    GameObject* MenuScene::*from;
    GameObject* MenuScene::*to;
    const char* sound;
  };
  const Case cases[] = {
      {"play_btn_presssed", &MenuScene::main_panel, &MenuScene::level_sel, "Click"},
      {"CompaignClicked", &MenuScene::main_panel, &MenuScene::chapters, "PlayChapterClick"},
      {"BackOfChapterSelection", &MenuScene::chapters, &MenuScene::main_panel, "play_back_sound"},
      {"back_of_level_selection_pressed", &MenuScene::level_sel, &MenuScene::chapters, "play_back_sound"},
      {"BackOfModeSelection", &MenuScene::level_sel, &MenuScene::main_panel, "play_back_sound"},
      {"back_of_Map_selection_pressed", &MenuScene::map, &MenuScene::main_panel, "play_back_sound"},
      {"setting_btn_pressed", &MenuScene::main_panel, &MenuScene::settings, "Click"},
      {"back_of_setting_pressed", &MenuScene::settings, &MenuScene::main_panel, "play_back_sound"},
      {"language_change", &MenuScene::main_panel, &MenuScene::languages, "Click"},
      {"OkPressedLanguage", &MenuScene::languages, &MenuScene::main_panel, "Click"},
      {"AresenalClicked", &MenuScene::main_panel, &MenuScene::weapon_store, "PlayWeaponClick"},
      {"StoreClicked", &MenuScene::main_panel, &MenuScene::weapon_store, "Click"},
      {"openStoreWeaponSelection", &MenuScene::store, &MenuScene::weapon_sel, "Click"},
  };
  MenuScene s;
  s.prefs.set_int("language_selected", 1);
  s.open();
  for (const Case& c : cases) {
    // The main panel goes off first, then the source goes on. In the opposite order the rows that
    // start from the main panel would begin with it hidden, and the check that it hides would
    // prove nothing.
    s.main_panel->set_active(false);
    (s.*c.from)->set_active(true);
    (s.*c.to)->set_active(false);
    const size_t heard = s.sounds->heard.size();
    s.press(c.op);
    EXPECT_FALSE((s.*c.from)->active_self()) << c.op;
    EXPECT_TRUE((s.*c.to)->active_self()) << c.op;
    // Exactly one sound per press: a missing one and a doubled one both fail.
    ASSERT_EQ(s.sounds->heard.size(), heard + 1) << c.op;
    EXPECT_EQ(s.last_sound(), c.sound) << c.op;
  }
  // Looks at the state left by the last row, openStoreWeaponSelection, so that row has to stay
  // last or the check must move with it.
  EXPECT_TRUE(s.store_weapon->active_self()) << "shown with the weapon screen from the store";
}

TEST(MainMenu, ArsenalAndStoreOpenTheCombinedStoreOnTheirPage) {
  MenuScene s;
  s.open();
  s.press("AresenalClicked");
  // Both buttons open the same panel and differ only in the page they select: 1 for the arsenal, 2
  // for the store.
  EXPECT_EQ(s.weapon_store_sel->SelectedPanel, 1);
  s.press("StoreClicked");
  EXPECT_EQ(s.weapon_store_sel->SelectedPanel, 2);
}

TEST(MainMenu, LevelButtonStartsItsLevelThroughTheLoadingPanel) {
  MenuScene s;
  s.open();
  GameObject* button = s.world.create_object("Level7");
  // The pressed object itself is the argument, and the level number is taken from this component
  // on it.
  button->add_component<LevelUnlockedHandler>()->MyLevel = 7;
  s.level_sel->set_active(true);
  s.press("LevelButtonPressed", button);
  EXPECT_EQ(GameManager::level_no, 7);
  EXPECT_EQ(s.menu->level_no, 7);
  EXPECT_FALSE(s.level_sel->active_self());
  EXPECT_TRUE(s.loading_obj->active_self());
  // The scene is "1" for level 7 too. The level travels in the static GameManager::level_no, not
  // in the scene name.
  EXPECT_EQ(s.loading->scenes, std::vector<std::string>{"1"});
  EXPECT_EQ(s.last_sound(), "PlayLastClick");
  EXPECT_TRUE(s.log_has(" ------------      7"));

  // Something that is not a level button starts nothing.
  s.press("LevelButtonPressed", s.world.create_object("NotAButton"));
  // Still the one load from the real button above.
  EXPECT_EQ(s.loading->scenes.size(), 1u);
}

TEST(MainMenu, PlayOperationsSetTheLevelAndLoadSceneOne) {
  MenuScene s;
  s.prefs.set_int("levels_unlocked", 12);
  s.open();

  // Only stores the level; the play operation below is what hides the selection and starts the
  // load.
  s.press("level_btn_pressed", 5);
  EXPECT_EQ(GameManager::level_no, 5);
  EXPECT_TRUE(s.loading->scenes.empty()) << "choosing is not playing";
  s.level_sel->set_active(true);
  s.press("level_PLay_btn_pressed");
  EXPECT_TRUE(s.log_has("GameManager.level_no5"));
  EXPECT_FALSE(s.level_sel->active_self());
  EXPECT_EQ(s.loading->scenes.size(), 1u);

  s.level_sel->set_active(true);
  s.press("ModeSelected", 2);
  EXPECT_EQ(GameManager::ModeNum, 2);
  EXPECT_EQ(GameManager::level_no, 5) << "other modes keep the chosen level";
  s.press("ModeSelected", 0);
  // Mode 0 replaces the chosen level 5 with the highest unlocked one, 12 here.
  EXPECT_EQ(GameManager::level_no, 12);
  EXPECT_FALSE(s.level_sel->active_self());
  // One load each from the play button, mode 2 and mode 0.
  EXPECT_EQ(s.loading->scenes.size(), 3u);

  s.map->set_active(true);
  s.press("MapSelected", 3);
  EXPECT_EQ(GameManager::MapSelected, 3);
  EXPECT_FALSE(s.map->active_self());
  EXPECT_FALSE(s.menu->game_object().active_self()) << "the controller switches itself off";
  EXPECT_EQ(s.loading->scenes, (std::vector<std::string>{"1", "1", "1", "1"}));
  EXPECT_EQ(s.last_sound(), "Click");

  // Works although the menu's object was switched off by MapSelected: calling an operation by name
  // does not need it active.
  s.press("LockButtonPressed");
  EXPECT_EQ(s.last_sound(), "LockButton");
}

TEST(MainMenu, StoreAndCoinPanelRememberTheLastOpenPanelOfTheirOrder) {
  MenuScene s;
  s.open();
  s.weapon_sel->set_active(true);
  // The argument is the store page to open. Whichever panel was showing is hidden and handed to
  // the store as the one to go back to.
  s.press("store_open", 2);
  EXPECT_EQ(s.store_sel->active_panel_no, 2);
  EXPECT_TRUE(s.store->active_self());
  EXPECT_FALSE(s.weapon_sel->active_self());
  EXPECT_EQ(s.store_sel->prev_panel.get(), s.weapon_sel) << "its back button returns to the weapon screen";

  // Two panels up: both hide, the later one in the order is remembered.
  s.main_panel->set_active(true);
  s.settings->set_active(true);
  s.press("store_open", 0);
  EXPECT_FALSE(s.main_panel->active_self());
  EXPECT_FALSE(s.settings->active_self());
  // The settings come after the main panel in the menu's order, so they overwrite it as the
  // remembered panel.
  EXPECT_EQ(s.store_sel->prev_panel.get(), s.settings);

  // The coin panel has its own store_selection, separate from the store's, so each keeps its own
  // way back.
  auto* coin_return = s.nec->get_component<store_selection>();
  s.press("nec_open");
  EXPECT_TRUE(s.nec->active_self());
  EXPECT_FALSE(s.store->active_self());
  EXPECT_EQ(coin_return->prev_panel.get(), s.store);

  s.reward->set_active(true);
  // Taken just before the press, so that the redraw from the start is not counted.
  const int shows = s.coins_label->shows;
  s.press("close_reward_panel");
  EXPECT_FALSE(s.reward->active_self());
  EXPECT_FALSE(s.nec->active_self());
  EXPECT_TRUE(s.main_panel->active_self());
  EXPECT_EQ(s.coins_label->shows, shows + 1);
}

TEST(MainMenu, MusicAndSoundSwitchesStoreTheirStateAndMarkers) {
  MenuScene s;
  s.open();
  // Each switch changes four things together: the volume, the saved word, the static mute flag and
  // the two markers. The saved word tells whether it is muted, so disabling stores "yes".
  s.press("MusicDisable");
  EXPECT_FLOAT_EQ(s.prefs.get_float("music_value"), 0.0f);
  EXPECT_EQ(s.prefs.get_string("Music"), "yes");
  EXPECT_TRUE(GameManager1::isMusicMute);
  EXPECT_TRUE(s.music_off->active_self());
  EXPECT_FALSE(s.music_on->active_self());
  s.press("MusicEnable");
  EXPECT_FLOAT_EQ(s.prefs.get_float("music_value"), 1.0f);
  EXPECT_EQ(s.prefs.get_string("Music"), "no");
  EXPECT_FALSE(GameManager1::isMusicMute);
  EXPECT_TRUE(s.music_on->active_self());
  EXPECT_FALSE(s.music_off->active_self());

  s.press("SounDisable");
  EXPECT_FLOAT_EQ(s.prefs.get_float("sound_value"), 0.0f);
  EXPECT_EQ(s.prefs.get_string("Sound"), "yes");
  EXPECT_TRUE(GameManager1::isSoundMute);
  EXPECT_TRUE(s.sound_off->active_self());
  s.press("SoundEnable");
  EXPECT_FLOAT_EQ(s.prefs.get_float("sound_value"), 1.0f);
  EXPECT_EQ(s.prefs.get_string("Sound"), "no");
  EXPECT_FALSE(GameManager1::isSoundMute);
  EXPECT_TRUE(s.sound_on->active_self());
  EXPECT_FALSE(s.sound_off->active_self());

  // A volume at zero reads as off even when not muted.
  s.prefs.set_float("music_value", 0.0f);
  // Writes 1 over the 0 set above before it picks the marker; read the other way round, the volume
  // would still be 0 and the "off" marker would show.
  s.press("MusicEnable");
  EXPECT_TRUE(s.music_on->active_self()) << "enabling stores full volume first";
}

TEST(MainMenu, MuteTogglesFlipStoreAndSwapTheButtonSprite) {
  MenuScene s;
  s.open();
  GameObject* button = s.world.create_object("MusicButton");
  auto* sprite = button->add_component<SpriteSwitchLog>();
  // Nothing is saved under "Music" yet, so the menu starts unmuted and the first press mutes.
  s.press("music_clicked", button);
  EXPECT_TRUE(s.menu->isMusicMute);
  EXPECT_EQ(s.prefs.get_string("Music"), "yes");
  EXPECT_TRUE(GameManager1::isMusicMute);
  s.press("music_clicked", button);
  EXPECT_EQ(s.prefs.get_string("Music"), "no");
  EXPECT_FALSE(GameManager1::isMusicMute);

  const int before = s.clicks();
  s.press("sound_clicked", button);  // mutes: one click
  EXPECT_EQ(s.prefs.get_string("Sound"), "yes");
  EXPECT_TRUE(GameManager1::isSoundMute);
  EXPECT_EQ(s.clicks(), before + 1);
  s.press("sound_clicked", button);  // unmutes: a click before and after
  EXPECT_EQ(s.prefs.get_string("Sound"), "no");
  EXPECT_FALSE(GameManager1::isSoundMute);
  // One click from muting plus two from unmuting makes three.
  EXPECT_EQ(s.clicks(), before + 3);
  // Music presses use the first swap and sound presses the second, once per press in either
  // direction.
  EXPECT_EQ(sprite->swaps, (std::vector<std::string>{"sprite_swap", "sprite_swap", "sprite_swap2", "sprite_swap2"}));
}

TEST(MainMenu, LanguageUpAndDownCycleOverEntriesOneToLast) {
  Localization loc;
  // The first column holds the terms and the others are languages, named like the entries of the
  // scene.
  loc.load_text("term,Lang0,Lang1,Lang2,Lang3,Lang4\nPLAY,a,b,c,d,e\n", "test");
  Localization* saved = services().localization;
  // The service now points at a local object, so the old one has to be put back before the test
  // ends. The checks in the loop don't leave the test when they fail, so the restore at the end is
  // reached.
  services().localization = &loc;
  struct Case {
    const char* op;
    int saved;  // "LangNum" before; 0 = missing
    int now;
  };
  // Entry 0 takes no part in the cycle: up from 4 goes to 1, and down from 1 goes to 4. A missing
  // value counts as 1, which gives 2 going up and 4 going down. For saved values outside the list
  // the limit applies after the step: -7 going up ends at 1 and 40 going down at 4, where limiting
  // first would give 2 and 3.
  const Case cases[] = {
      {"LangUpButtonPressed", 4, 1}, {"LangUpButtonPressed", 0, 2},  {"LangUpButtonPressed", 2, 3},
      {"LangDownButtonPressed", 1, 4}, {"LangDownButtonPressed", 0, 4}, {"LangDownButtonPressed", 3, 2},
      // Saved values from outside the list land on its ends.
      {"LangUpButtonPressed", -7, 1},  {"LangDownButtonPressed", 40, 4},
  };
  for (const Case& c : cases) {
    MenuScene s;
    s.prefs.set_int("language_selected", 1);
    // Zero leaves the key unset, which is the missing case; it is not stored as a 0.
    if (c.saved) s.prefs.set_int("LangNum", c.saved);
    s.open();
    // Opened first, because a closed panel could not show whether the press had left it open.
    s.settings->set_active(true);
    s.press(c.op);
    EXPECT_EQ(s.prefs.get_int("LangNum"), c.now) << c.op << " from " << c.saved;
    EXPECT_EQ(s.menu->CurrLang, c.now);
    EXPECT_EQ(loc.current_language(), "Lang" + std::to_string(c.now));
    // Besides storing the number, a press leaves only the current entry switched on.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.langs[i]->active_self(), i == c.now) << c.op << " entry " << i;
    EXPECT_TRUE(s.settings->active_self()) << "refreshed, not closed";
    EXPECT_EQ(s.last_sound(), "Click");
  }
  services().localization = saved;
}

TEST(MainMenu, LanguageButtonsWithoutEntriesOnlyWarn) {
  MenuScene s;
  // The only entry is number 0, which the cycle skips, so there is nothing to move to and the
  // entry must stay visible.
  s.open(1);
  s.press("LangUpButtonPressed");
  s.press("LangDownButtonPressed");
  EXPECT_TRUE(s.log_has("no language entries"));
  EXPECT_TRUE(s.langs[0]->active_self());
}

TEST(MainMenu, LanguageSelectionPanelStoresTheAnswerAndReturns) {
  MenuScene s;
  s.open();
  // Stores its argument under "language_selected", the key that marks the first visit as done,
  // while language_has_been_changed writes the language index keys.
  s.press("language_selection_panel", 2);
  EXPECT_EQ(s.prefs.get_int("language_selected"), 2);
  EXPECT_FALSE(s.languages->active_self());
  EXPECT_TRUE(s.main_panel->active_self());
}

TEST(MainMenu, ExitAsksTheRatingQuestionOncePerVisit) {
  struct Case {
    int answer;        // the yes_or_no argument
    bool quits;        // after the answer
    bool second_rate;  // the second exit shows the rating panel
  };
  // Answer 0 declines and quits at once, and a later exit quits without asking. Answer 1 opens the
  // rating panel instead of quitting, and a later exit opens it again.
  for (Case c : {Case{0, true, false}, Case{1, false, true}}) {
    MenuScene s;
    // -1 stands for no answer yet, the state in which an exit asks the question.
    s.prefs.set_int("yes_no_rate_us", -1);
    s.open();
    s.main_panel->set_active(true);
    s.press("exit");
    EXPECT_FALSE(s.main_panel->active_self());
    EXPECT_TRUE(s.want_rate->active_self());
    EXPECT_TRUE(s.menu->once);
    EXPECT_FALSE(s.app.quit_requested());

    s.press("yes_or_no", c.answer);
    EXPECT_FALSE(s.want_rate->active_self());
    EXPECT_EQ(s.prefs.get_int("yes_no_rate_us"), c.answer);
    EXPECT_EQ(s.app.quit_requested(), c.quits);
    EXPECT_EQ(s.rate->active_self(), c.answer == 1);

    // Clears what the answer caused, both the quit request and the rating panel, so the checks
    // below see only the second exit.
    s.app.clear_quit_request();
    s.rate->set_active(false);
    s.press("exit");
    EXPECT_EQ(s.rate->active_self(), c.second_rate);
    // The second exit does one or the other: it shows the rating panel or quits, never both.
    EXPECT_EQ(s.app.quit_requested(), !c.second_rate);
  }
}

TEST(MainMenu, ExitAfterAnUnansweredQuestionQuitsOnTheSecondPress) {
  MenuScene s;
  s.prefs.set_int("yes_no_rate_us", -1);
  s.open();
  s.press("exit");
  s.want_rate->set_active(false);  // closed without an answer
  // The question counts as asked from the moment it is shown, so this press quits though the saved
  // answer is still -1.
  s.press("exit");
  EXPECT_TRUE(s.app.quit_requested());
  s.app.clear_quit_request();
  s.press("yes_or_no", 5);
  EXPECT_FALSE(s.app.quit_requested()) << "other answers do nothing more";
  // An answer other than 0 or 1 is not saved either.
  EXPECT_EQ(s.prefs.get_int("yes_no_rate_us"), -1);
}

TEST(MainMenu, AddressButtonsOpenTheirLinksAndQuitButtonQuits) {
  MenuScene s;
  s.open();
  // Set after the menu has started, so the presses below must read the current values and not
  // copies made at start.
  links::rate_us_link = "https://example.org/rate_us_link";
  links::more_games_link = "https://example.org/more_games_link";
  links::more_games_link1 = "https://example.org/more_games_link1";
  links::privacy_link = "https://example.org/privacy_link";
  s.press("rate_us_btn_pressed");
  EXPECT_EQ(s.prefs.get_int("rate_us_pressed"), 1);
  s.press("more_game_pressed");
  s.press("open_more_games1");
  s.press("privacy_btn");
  // One list in press order, so a button that opened another's address or opened two would be
  // noticed.
  EXPECT_EQ(s.app.opened_addresses(),
            (std::vector<std::string>{"https://example.org/rate_us_link", "https://example.org/more_games_link",
                                      "https://example.org/more_games_link1", "https://example.org/privacy_link"}));

  // Created after the menu's first frame, so the menu has to find it when the button is pressed.
  auto* share = s.world.create_object("Share")->add_component<Share>();
  s.press("share_game");
  EXPECT_EQ(share->shares, 1);
  s.press("share_close_main_menu_pressed");
  EXPECT_TRUE(s.app.quit_requested());
  EXPECT_EQ(s.last_sound(), "Click");
}

TEST(MainMenu, WorksWithoutAdsObjectOrSoundPlayer) {
  // The plain fixture, with no panels wired: every panel reference of this menu is unset as well.
  test::GameFixture f;
  auto* menu = f.object("GameManager")->add_component<main_menu_1>();
  f.frames(1);
  f.world.call_method(menu, "setting_btn_pressed");
  f.world.call_method(menu, "exit");
  f.world.call_method(menu, "show_ad_without_date_checker", 1);
  // Missing objects have to be passed over silently; even a warning fails this.
  EXPECT_EQ(f.warnings_and_errors(), 0);
}

}  // namespace
