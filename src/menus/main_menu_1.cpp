/*
 * Runs the menu scene from the moment it opens until a level is loading or the game quits. awake
 * writes missing defaults, start copies saved preferences into fields and GameManager1 and chooses
 * the first panel, and from then on handlers reached by the names in bind react to presses. What
 * the player picks for a level is left in GameManager's static values, since play_level passes on
 * nothing but a scene name. Sound, language and rating answers go to prefs(), which is read again
 * on later visits. Panel references may be unset, so switching goes through the small helpers
 * below.
 */
#include "menus/main_menu_1.h"

#include <algorithm>
#include <string>

#include "menus/level_unlocked_handler.h"
#include "menus/link_address.h"
#include "menus/menu_sound.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "platform/ui_text/set_language.h"
#include "state/ad_forward.h"
#include "state/by_name.h"
#include "state/game_manager.h"
#include "state/game_manager1.h"
#include "state/prefs.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr int kSettingsInterstitial = 0;  // INTERSTITIALTYPE SettingsInterstitial
constexpr int kExitInterstitial = 1;      // INTERSTITIALTYPE ExitInterstitial

// A reference that resolves to null is skipped, so handlers may name a panel the scene does not
// have and still run their remaining steps.
void set_shown(const Ref<GameObject>& panel, bool on) {
  if (GameObject* p = panel.get()) p->set_active(on);
}

// Asks whether the panel is active in the hierarchy, so one that sits under a switched-off parent
// does not count as up. An unset reference does not count either.
bool is_up(const Ref<GameObject>& panel) {
  GameObject* p = panel.get();
  return p && p->active_in_hierarchy();
}

// The marker is found by position, as the first child, so the order of children under an entry
// matters. Null comes back for an unset entry or one without children, and callers test for it.
GameObject* marker_of(const Ref<GameObject>& entry) {
  GameObject* e = entry.get();
  return e && !e->children().empty() ? e->children().front() : nullptr;
}

// Without an application service this does nothing and the caller simply carries on.
void quit_game() {
  if (platform::Application* app = platform::services().app) app->quit();
}

// Takes the name of a link, not an address; link_address does the lookup, so handlers never hold
// addresses themselves.
void open_address(std::string_view link_name) {
  if (platform::Application* app = platform::services().app) app->open_url(link_address(link_name));
}

// Both the component type and its operation are given as text, so renaming either one elsewhere
// compiles cleanly and leaves the labels without a redraw.
void redraw_values(platform::World& w) { call_on_every(w, "show_values", "show"); }

}  // namespace

// IsCameDirect is static and outlives a single menu object, so it is cleared here before start
// decides its value for this visit.
void main_menu_1::awake() {
  IsCameDirect = false;
  // These three weapons are always owned.
  for (int weapon : {1, 4, 7}) prefs().set_int("weapons_unlocked_" + std::to_string(weapon), 1);
  // Written only when missing, so a language picked on an earlier visit is kept.
  if (!prefs().has_key("LangPrefNew")) prefs().set_int("LangPrefNew", 1);
}

// Fills the fields from the preferences first, then picks the opening panel, then applies the
// device settings. The mute flags are true only for the saved text "yes"; other text counts as not
// muted.
void main_menu_1::start() {
  // Replaces whatever the field held before. The settings and exit handlers later hand this object
  // to the interstitial request.
  ads_obj = world().find_with_tag("ads_obj");
  isMusicMute = prefs().get_string("Music") == "yes";
  isSoundMute = prefs().get_string("Sound") == "yes";
  // The volumes are copied only when a saved value exists; otherwise GameManager1 keeps the ones
  // it already has.
  if (prefs().has_key("sound_value")) GameManager1::sound_volume = prefs().get_float("sound_value");
  if (prefs().has_key("music_value")) GameManager1::music_volume = prefs().get_float("music_value");
  // The key is created before it is read, so a first run gets 1 here and in the handlers that read
  // the preference again.
  if (!prefs().has_key("levels_unlocked")) prefs().set_int("levels_unlocked", 1);
  levels_unlocked = prefs().get_int("levels_unlocked");

  // A one-time request: the other branch clears the flag as soon as it is seen, so the next
  // ordinary opening of the menu starts at the main panel again.
  if (!GameManager1::make_weapon_selection) {
    IsCameDirect = false;
    if (prefs().has_key("language_selected")) {
      set_shown(languages_panel, false);
      set_shown(main_menu_panel, true);
    } else {
      // First visit: the player picks a language before anything else.
      prefs().set_int("language_selected", 1);
      // The key has just been written, so this automatic language step happens on one start only.
      // Later starts go to the main menu even if the player left without choosing.
      show_language_marker(prefs().get_int("LangPrefNew", 1));
      set_shown(languages_panel, true);
      set_shown(main_menu_panel, false);
    }
  } else {
    IsCameDirect = true;
    GameManager1::make_weapon_selection = false;
    // A chapter that has just opened is shown once as the chapter selection.
    struct NewChapter {
      int level;
      const char* key;
    };
    // Each level is the first of its chapter at 15 levels apiece: 15 + 1 = 16 for the second, 45 +
    // 1 = 46 for the fourth. The key records that the opening was already shown.
    static constexpr NewChapter kNewChapters[] = {{16, "Chap2"}, {31, "Chap3"}, {46, "Chap4"}, {61, "Chap5"}};
    const int u = prefs().get_int("levels_unlocked");
    bool chapter_opened = false;
    for (const NewChapter& c : kNewChapters) {
      // The level must match exactly. With 31 unlocked and no "Chap3", the key is written and the
      // chapters appear; on the next return with 31 the key exists, so the level selection appears
      // instead. With 32 no row matches.
      if (u == c.level && !prefs().has_key(c.key)) {
        prefs().set_int(c.key, 1);
        set_shown(ChapterSelection, true);
        chapter_opened = true;
        break;
      }
    }
    // Shown only when no chapter was announced, so the two selections are not switched on together
    // here.
    if (!chapter_opened) set_shown(level_selection_panel, true);
  }

  if (platform::Application* app = platform::services().app) {
    app->set_sleep_timeout(platform::kSleepNever);
    app->set_screen_orientation(platform::ScreenOrientation::AutoRotation);
    app->set_target_frame_rate(60);
  }
  // Comes last, once the defaults are written and the opening panel is chosen, so the labels
  // redraw from settled values.
  redraw_values(world());
}

// --- panel flows ---

void main_menu_1::play_btn_presssed() {
  set_shown(main_menu_panel, false);
  set_shown(level_selection_panel, true);
  menu_sound(world(), "Click");
}

void main_menu_1::CompaignClicked() {
  set_shown(main_menu_panel, false);
  set_shown(ChapterSelection, true);
  menu_sound(world(), "PlayChapterClick");
}

// Undoes CompaignClicked: the same two panels, switched the other way round.
void main_menu_1::BackOfChapterSelection() {
  set_shown(main_menu_panel, true);
  set_shown(ChapterSelection, false);
  menu_sound(world(), "play_back_sound");
}

void main_menu_1::back_of_level_selection_pressed() {
  set_shown(level_selection_panel, false);
  set_shown(ChapterSelection, true);
  menu_sound(world(), "play_back_sound");
}

// Closes the same panel as back_of_level_selection_pressed but returns to the main menu, not to
// the chapters. Which one a button is tied to decides where the player lands.
void main_menu_1::BackOfModeSelection() {
  set_shown(level_selection_panel, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "play_back_sound");
}

void main_menu_1::back_of_Map_selection_pressed() {
  set_shown(MapSelection, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "play_back_sound");
}

// The chapter is stored before the level selection is switched on, so code that reads it as the
// panel opens finds the new one. A value of 0 or below becomes 1; there is no upper limit here.
void main_menu_1::ChapterSelected(int chapter) {
  // Chapters count from 1; the level selection lays out the one chosen here.
  GameManager::ChapterNum = std::max(1, chapter);
  set_shown(ChapterSelection, false);
  set_shown(level_selection_panel, true);
  menu_sound(world(), "Click");
}

// Only remembers the level. Loading waits for level_PLay_btn_pressed, which takes no number of its
// own and relies on GameManager::level_no set here.
void main_menu_1::level_btn_pressed(int level_no_pressed) {
  level_no = level_no_pressed;
  GameManager::level_no = level_no_pressed;
  menu_sound(world(), "Click");
}

// The panel is switched on before it gets the message, so the receiver is active when asked to
// load. Callers must have stored level, mode or map in GameManager by now, because the message
// carries only the scene name. With no loading panel nothing is loaded.
void main_menu_1::play_level() {
  set_shown(loading_panel, true);
  if (GameObject* p = loading_panel.get()) world().send_message(p, "start_loading", std::string("1"));
}

void main_menu_1::level_PLay_btn_pressed() {
  platform::log_info("GameManager.level_no" + std::to_string(GameManager::level_no));
  set_shown(level_selection_panel, false);
  play_level();
  menu_sound(world(), "Click");
}

// Chooses and starts in a single press. The number comes from the pressed object's
// LevelUnlockedHandler, so a null object or one without that component is logged and leaves the
// level and the panels as they were.
void main_menu_1::LevelButtonPressed(GameObject* PrButton) {
  LevelUnlockedHandler* button = PrButton ? PrButton->get_component<LevelUnlockedHandler>() : nullptr;
  if (!button) {
    platform::log_error("LevelButtonPressed: the pressed object is not a level button");
    return;
  }
  level_no = button->MyLevel;
  platform::log_info(" ------------      " + std::to_string(level_no));
  GameManager::level_no = level_no;
  set_shown(level_selection_panel, false);
  play_level();
  menu_sound(world(), "PlayLastClick");
}

// A locked entry answers with a sound alone; no level is stored and no panel changes.
void main_menu_1::LockButtonPressed() { menu_sound(world(), "LockButton"); }

// Mode 0 jumps to the level saved in "levels_unlocked", so with 12 saved it plays level 12. Other
// modes leave the level number as it was.
void main_menu_1::ModeSelected(int ModeNum) {
  GameManager::ModeNum = ModeNum;
  set_shown(level_selection_panel, false);
  if (ModeNum == 0) {
    level_no = prefs().get_int("levels_unlocked");
    GameManager::level_no = level_no;
  }
  play_level();
  menu_sound(world(), "Click");
}

// Picks its level as mode 0 does, from "levels_unlocked". Map and level are stored before
// play_level, which is an ordinary call and so still runs after the menu's object has been
// switched off.
void main_menu_1::MapSelected(int i) {
  GameManager::MapSelected = i;
  set_shown(MapSelection, false);
  level_no = prefs().get_int("levels_unlocked");
  GameManager::level_no = level_no;
  game_object().set_active(false);
  play_level();
  menu_sound(world(), "Click");
}

// SelectedPanel is set before the store is shown, so the component already has it when the panel
// opens. The component is looked up by type name; if it is absent, the panel still opens and
// nothing is selected for it.
void main_menu_1::AresenalClicked() {
  set_shown(main_menu_panel, false);
  if (GameObject* p = WeaponStorePanel.get())
    if (platform::Component* store = component_by_type(*p, "WeaponStoreCombined"))
      set_int_field(*store, "SelectedPanel", 1);
  set_shown(WeaponStorePanel, true);
  menu_sound(world(), "PlayWeaponClick");
}

// Opens the same WeaponStorePanel as AresenalClicked; only the selected number differs, 2 here
// against 1 there.
void main_menu_1::StoreClicked() {
  set_shown(main_menu_panel, false);
  if (GameObject* p = WeaponStorePanel.get())
    if (platform::Component* store = component_by_type(*p, "WeaponStoreCombined"))
      set_int_field(*store, "SelectedPanel", 2);
  set_shown(WeaponStorePanel, true);
  menu_sound(world(), "Click");
}

void main_menu_1::openStoreWeaponSelection() {
  set_shown(StoreWeaponPanel, true);
  set_shown(Weapon_Selection, true);
  set_shown(store_panel, false);
  menu_sound(world(), "Click");
}

void main_menu_1::CloseStoreWeaponSelection() {
  if (is_up(Weapon_Selection)) set_shown(Weapon_Selection, false);
  menu_sound(world(), "Click");
}

void main_menu_1::PrimaryWeaponsClicked() {
  menu_sound(world(), "Click");
  set_shown(main_menu_panel, false);
}

void main_menu_1::SecondaryWeaponsClicked() { PrimaryWeaponsClicked(); }

void main_menu_1::setting_btn_pressed() {
  set_shown(main_menu_panel, false);
  set_shown(setting_menu_panel, true);
  // Requested after the switch, so the settings panel is already in place by the time the request
  // goes out.
  show_ad_with_date_checker(kSettingsInterstitial);
  menu_sound(world(), "Click");
}

void main_menu_1::back_of_setting_pressed() {
  set_shown(setting_menu_panel, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "play_back_sound");
}

// The store and the coin panel go back to the panel they were opened from;
// when several are up, the last in this order is the one remembered.
void main_menu_1::store_open(int i) {
  // The number is handed over before the store is switched on, and is passed along without a range
  // check.
  if (GameObject* p = store_panel.get())
    if (platform::Component* store = component_by_type(*p, "store_selection"))
      set_int_field(*store, "active_panel_no", i);
  set_shown(store_panel, true);
  // With main_menu_panel and nec_panel both up, the store is told of main_menu_panel first and
  // nec_panel second, so nec_panel is the one kept; both end up hidden.
  for (Ref<GameObject>* from : {&main_menu_panel, &setting_menu_panel, &level_selection_panel, &Weapon_Selection,
                                &Weapon_Upgrade_panel, &nec_panel}) {
    if (!is_up(*from)) continue;
    // The store's own component answers; a bare placeholder panel does not need to.
    world().send_message(store_panel.get(), "set_prev_panel", from->get(), false);
    set_shown(*from, false);
  }
  menu_sound(world(), "Click");
}

void main_menu_1::nec_open() {
  set_shown(nec_panel, true);
  // The list holds store_panel where store_open has nec_panel. A panel must not stand in its own
  // list: it has just been switched on, so it would be named as its own way back and then hidden.
  for (Ref<GameObject>* from : {&main_menu_panel, &setting_menu_panel, &level_selection_panel, &Weapon_Selection,
                                &Weapon_Upgrade_panel, &store_panel}) {
    if (!is_up(*from)) continue;
    // The receiver is found by its tag, not through nec_panel, and only after that panel was
    // switched on. The false at the end asks for no error if nothing answers.
    if (GameObject* nec = world().find_with_tag("nec")) world().send_message(nec, "set_prev_panel", from->get(), false);
    set_shown(*from, false);
  }
  menu_sound(world(), "Click");
}

// Ends at the main menu whichever panel the reward was opened over, closing the coin panel on the
// way. The redraw follows the switch, so the main menu's labels are up when told to show.
void main_menu_1::close_reward_panel() {
  set_shown(reward_panel, false);
  if (is_up(nec_panel)) set_shown(nec_panel, false);
  set_shown(main_menu_panel, true);
  redraw_values(world());
  menu_sound(world(), "Click");
}

// --- music and sound ---

void main_menu_1::music_clicked(GameObject* button_clicked) {
  // The mute state lives in three places that must change together: this field for the next
  // toggle, the preference for the next visit and GameManager1 for the running game. The saved
  // volume is left alone, unlike in MusicEnable and MusicDisable.
  menu_sound(world(), "Click");
  isMusicMute = !isMusicMute;
  prefs().set_string("Music", isMusicMute ? "yes" : "no");
  GameManager1::isMusicMute = isMusicMute;
  if (button_clicked) world().send_message(button_clicked, "sprite_swap", {}, false);
}

void main_menu_1::sound_clicked(GameObject* sound_btnClicked) {
  // Unmuting clicks twice: the first is heard only once sound is back.
  if (isSoundMute) menu_sound(world(), "Click");
  isSoundMute = !isSoundMute;
  prefs().set_string("Sound", isSoundMute ? "yes" : "no");
  GameManager1::isSoundMute = isSoundMute;
  if (sound_btnClicked) world().send_message(sound_btnClicked, "sprite_swap2", {}, false);
  menu_sound(world(), "Click");
}

// Sets the saved volume to full as well as lifting the mute, so a volume saved earlier is
// replaced, not brought back. The markers are updated last because they are worked out from the
// preferences written here.
void main_menu_1::MusicEnable() {
  prefs().set_float("music_value", 1.0f);
  menu_sound(world(), "Click");
  isMusicMute = false;
  prefs().set_string("Music", "no");
  GameManager1::isMusicMute = false;
  update_music_markers();
}

void main_menu_1::MusicDisable() {
  prefs().set_float("music_value", 0.0f);
  menu_sound(world(), "Click");
  isMusicMute = true;
  prefs().set_string("Music", "yes");
  GameManager1::isMusicMute = true;
  update_music_markers();
}

void main_menu_1::SoundEnable() {
  menu_sound(world(), "Click");
  isSoundMute = false;
  prefs().set_string("Sound", "no");
  prefs().set_float("sound_value", 1.0f);
  GameManager1::isSoundMute = false;
  update_sound_markers();
}

// Stores volume 0 together with the mute text, so both tests in update_sound_markers come out as
// off.
void main_menu_1::SounDisable() {
  prefs().set_float("sound_value", 0.0f);
  isSoundMute = true;
  prefs().set_string("Sound", "yes");
  GameManager1::isSoundMute = true;
  menu_sound(world(), "Click");
  update_sound_markers();
}

// Reads the preferences, not the fields, so callers must save first. On needs both a volume above
// 0 and the text "no": 0.5 with "no" lights the enabled marker, while 0.5 with "yes" or 0 with
// "no" lights the disabled one.
void main_menu_1::update_music_markers() {
  const bool on = prefs().get_float("music_value") > 0 && prefs().get_string("Music") == "no";
  set_shown(MusicEnableSelected, on);
  set_shown(MusicDisabledSelected, !on);
}

void main_menu_1::update_sound_markers() {
  const bool on = prefs().get_float("sound_value") > 0 && prefs().get_string("Sound") == "no";
  set_shown(SoundEnableSelected, on);
  set_shown(SoundDisabledSelected, !on);
}

// --- language list ---

// Only the marker of `entry` is shown. A saved index outside the list marks
// the nearest entry instead.
void main_menu_1::show_language_marker(int entry) {
  for (const Ref<GameObject>& e : LangObjs)
    if (GameObject* m = marker_of(e)) m->set_active(false);
  // With no entries the upper bound below would be -1, under the lower bound 0, and std::clamp is
  // undefined for such a range.
  if (LangObjs.empty()) return;
  // With 10 entries the valid range is 0 to 9, so a saved 14 marks entry 9 and a saved -2 marks
  // entry 0.
  entry = std::clamp(entry, 0, static_cast<int>(LangObjs.size()) - 1);
  if (GameObject* m = marker_of(LangObjs[entry])) m->set_active(true);
}

// Places the marker from the saved choice before the panel appears, so it opens on the current
// language.
void main_menu_1::language_change() {
  show_language_marker(prefs().get_int("LangPrefNew", 1));
  set_shown(languages_panel, true);
  set_shown(main_menu_panel, false);
  menu_sound(world(), "Click");
}

// Num is saved under both keys exactly as given; only the marker is held to the list's range.
void main_menu_1::language_has_been_changed(int Num) {
  prefs().set_int("LangPrefNew", Num);
  prefs().set_int("SelLang", Num);
  show_language_marker(Num);
  set_shown(languages_panel, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "Click");
}

// Closes the list without saving anything, so the choice stored earlier stands.
void main_menu_1::OkPressedLanguage() {
  set_shown(languages_panel, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "Click");
}

// Stores the id in "language_selected", which start checks only for being present. The marker
// follows "LangPrefNew", which is not touched here.
void main_menu_1::language_selection_panel(int lang_id) {
  prefs().set_int("language_selected", lang_id);
  set_shown(languages_panel, false);
  set_shown(main_menu_panel, true);
  menu_sound(world(), "Click");
}

// The up/down buttons cycle over entries 1 .. n-1 (entry 0 is never theirs).
void main_menu_1::step_language(int entry) {
  // last is an index, not a count. Below 1 there is at most entry 0, which these buttons do not
  // use, and leaving early also keeps the clamp below from getting a range of 1 to 0.
  const int last = static_cast<int>(LangObjs.size()) - 1;
  if (last < 1) {
    platform::log_warning("main_menu_1: no language entries to step through");
    menu_sound(world(), "Click");
    return;
  }
  // A saved "LangNum" from outside the list lands on its nearest end.
  CurrLang = std::clamp(entry, 1, last);
  // The clamped number is saved, so the next press counts on from an entry that exists.
  prefs().set_int("LangNum", CurrLang);
  if (GameObject* e = LangObjs[CurrLang].get())
    if (auto* lang = e->get_component<platform::SetLanguage>()) lang->apply();
  // Here the entries themselves are switched, so only the current one is visible, whereas
  // show_language_marker leaves the entries alone and switches their first children.
  for (const Ref<GameObject>& e : LangObjs) set_shown(e, false);
  set_shown(LangObjs[CurrLang], true);
  // Off and on again, so the panel's texts redraw in the new language.
  set_shown(setting_menu_panel, false);
  set_shown(setting_menu_panel, true);
  menu_sound(world(), "Click");
}

// Wraps past the end to 1. With 5 entries the last index is 4, so a saved 4 becomes 5 and then 1,
// while a saved 2 gives 3.
void main_menu_1::LangUpButtonPressed() {
  int next = prefs().get_int("LangNum", 1) + 1;
  if (next > static_cast<int>(LangObjs.size()) - 1) next = 1;
  step_language(next);
}

// Wraps below 1 to the last index. With 5 entries a saved 1 becomes 0 and then 4. Lists too short
// to step through are turned away in step_language.
void main_menu_1::LangDownButtonPressed() {
  int next = prefs().get_int("LangNum", 1) - 1;
  if (next <= 0) next = static_cast<int>(LangObjs.size()) - 1;
  step_language(next);
}

// --- leaving the game ---

void main_menu_1::exit() {
  set_shown(main_menu_panel, false);
  menu_sound(world(), "Click");
  show_ad_with_date_checker(kExitInterstitial);
  // The saved answer is -1 while the question is open, 0 after a no and 1 after a yes;
  // preloadingscene writes the starting value.
  const int answer = prefs().get_int("yes_no_rate_us");
  if (!once && answer == -1) {
    // Asked once per visit of the menu.
    set_shown(want_to_rate, true);
    once = true;
    return;
  }
  // A 1 leads to the rating panel and the game stays open. A 0 quits, and so does a -1 on the
  // second press of the same visit, because once is already set.
  if (answer == 1)
    show_pop_up();
  else
    quit_game();
}

// The answer is saved before quitting, so it is known on the next run. Values other than 0 and 1
// only make the click and leave the question standing.
void main_menu_1::yes_or_no(int temp) {
  menu_sound(world(), "Click");
  if (temp == 0) {
    set_shown(want_to_rate, false);
    prefs().set_int("yes_no_rate_us", 0);
    quit_game();
  } else if (temp == 1) {
    set_shown(want_to_rate, false);
    prefs().set_int("yes_no_rate_us", 1);
    show_pop_up();
  }
}

void main_menu_1::show_pop_up() { set_shown(rate_us_panel, true); }

void main_menu_1::rate_us_btn_pressed() {
  open_address("rate_us_link");
  prefs().set_int("rate_us_pressed", 1);
  menu_sound(world(), "Click");
}

void main_menu_1::share_game() {
  menu_sound(world(), "Click");
  // The component is found by type name anywhere in the world; a scene without one gives just the
  // click.
  if (platform::Component* share = find_component_by_type(world(), "Share")) world().call_method(share, "share_game");
}

void main_menu_1::share_close_main_menu_pressed() {
  quit_game();
  menu_sound(world(), "Click");
}

void main_menu_1::more_game_pressed() {
  open_address("more_games_link");
  menu_sound(world(), "Click");
}

void main_menu_1::open_more_games1() {
  open_address("more_games_link1");
  menu_sound(world(), "Click");
}

void main_menu_1::privacy_btn() {
  menu_sound(world(), "Click");
  open_address("privacy_link");
}

// Differs from show_ad_without_date_checker only in the last argument, which tells
// request_interstitial whether the date check applies.
void main_menu_1::show_ad_with_date_checker(int Pr_InitType) { request_interstitial(ads_obj.get(), Pr_InitType, true); }

void main_menu_1::show_ad_without_date_checker(int Pr_InitType) {
  request_interstitial(ads_obj.get(), Pr_InitType, false);
}

// IsCameDirect is left out because it is static and belongs to no single menu object;
// reset_statics restores it.
void main_menu_1::reflect(platform::Fields& f) {
  f("MusicEnableSelected", MusicEnableSelected);
  f("MusicDisabledSelected", MusicDisabledSelected);
  f("SoundEnableSelected", SoundEnableSelected);
  f("SoundDisabledSelected", SoundDisabledSelected);
  f("StoreWeaponPanel", StoreWeaponPanel);
  f("isMusicMute", isMusicMute);
  f("isSoundMute", isSoundMute);
  f("main_menu_panel", main_menu_panel);
  f("setting_menu_panel", setting_menu_panel);
  f("level_selection_panel", level_selection_panel);
  f("Weapon_Selection", Weapon_Selection);
  f("Weapon_Upgrade_panel", Weapon_Upgrade_panel);
  f("languages_panel", languages_panel);
  f("store_panel", store_panel);
  f("nec_panel", nec_panel);
  f("rate_us_panel", rate_us_panel);
  f("want_to_rate", want_to_rate);
  f("reward_panel", reward_panel);
  f("level_no", level_no);
  f("levels_unlocked", levels_unlocked);
  f("ads_obj", ads_obj);
  f("once", once);
  f("MapSelection", MapSelection);
  f("loading_panel", loading_panel);
  f("CurrLang", CurrLang);
  f("LangObjs", LangObjs);
  f("ChapterSelection", ChapterSelection);
  f("WeaponStorePanel", WeaponStorePanel);
}

// These strings are the names by which handlers are called from outside, odd spellings included,
// so changing one breaks whoever uses the old name. play_level, step_language and the marker
// helpers are not listed and run only through a listed handler or start.
void main_menu_1::bind(platform::Methods& m) {
  m("play_btn_presssed", &main_menu_1::play_btn_presssed);
  m("CompaignClicked", &main_menu_1::CompaignClicked);
  m("BackOfChapterSelection", &main_menu_1::BackOfChapterSelection);
  m("back_of_level_selection_pressed", &main_menu_1::back_of_level_selection_pressed);
  m("BackOfModeSelection", &main_menu_1::BackOfModeSelection);
  m("back_of_Map_selection_pressed", &main_menu_1::back_of_Map_selection_pressed);
  m("ChapterSelected", &main_menu_1::ChapterSelected);
  m("level_btn_pressed", &main_menu_1::level_btn_pressed);
  m("level_PLay_btn_pressed", &main_menu_1::level_PLay_btn_pressed);
  m("LevelButtonPressed", &main_menu_1::LevelButtonPressed);
  m("LockButtonPressed", &main_menu_1::LockButtonPressed);
  m("ModeSelected", &main_menu_1::ModeSelected);
  m("MapSelected", &main_menu_1::MapSelected);
  m("AresenalClicked", &main_menu_1::AresenalClicked);
  m("StoreClicked", &main_menu_1::StoreClicked);
  m("openStoreWeaponSelection", &main_menu_1::openStoreWeaponSelection);
  m("CloseStoreWeaponSelection", &main_menu_1::CloseStoreWeaponSelection);
  m("PrimaryWeaponsClicked", &main_menu_1::PrimaryWeaponsClicked);
  m("SecondaryWeaponsClicked", &main_menu_1::SecondaryWeaponsClicked);
  m("setting_btn_pressed", &main_menu_1::setting_btn_pressed);
  m("back_of_setting_pressed", &main_menu_1::back_of_setting_pressed);
  m("store_open", &main_menu_1::store_open);
  m("nec_open", &main_menu_1::nec_open);
  m("close_reward_panel", &main_menu_1::close_reward_panel);
  m("music_clicked", &main_menu_1::music_clicked);
  m("sound_clicked", &main_menu_1::sound_clicked);
  m("MusicEnable", &main_menu_1::MusicEnable);
  m("MusicDisable", &main_menu_1::MusicDisable);
  m("SoundEnable", &main_menu_1::SoundEnable);
  m("SounDisable", &main_menu_1::SounDisable);
  m("language_change", &main_menu_1::language_change);
  m("language_has_been_changed", &main_menu_1::language_has_been_changed);
  m("OkPressedLanguage", &main_menu_1::OkPressedLanguage);
  m("language_selection_panel", &main_menu_1::language_selection_panel);
  m("LangUpButtonPressed", &main_menu_1::LangUpButtonPressed);
  m("LangDownButtonPressed", &main_menu_1::LangDownButtonPressed);
  m("exit", &main_menu_1::exit);
  m("yes_or_no", &main_menu_1::yes_or_no);
  m("show_pop_up", &main_menu_1::show_pop_up);
  m("rate_us_btn_pressed", &main_menu_1::rate_us_btn_pressed);
  m("share_game", &main_menu_1::share_game);
  m("share_close_main_menu_pressed", &main_menu_1::share_close_main_menu_pressed);
  m("more_game_pressed", &main_menu_1::more_game_pressed);
  m("open_more_games1", &main_menu_1::open_more_games1);
  m("privacy_btn", &main_menu_1::privacy_btn);
  m("fb_btn", &main_menu_1::fb_btn);
  m("Show_Banner", &main_menu_1::Show_Banner);
  m("Hide_Banner", &main_menu_1::Hide_Banner);
  m("show_ad_with_date_checker", &main_menu_1::show_ad_with_date_checker);
  m("show_ad_without_date_checker", &main_menu_1::show_ad_without_date_checker);
}

DM_STATICS(main_menu_1)
