/*
 * Runs the level's buttons, its pause, its end and its result panels, as well as the settings,
 * exit and rating panels. start looks up the store, the ads object and the game manager; the bound
 * handlers then act on these and on state shared through GameManager, GameManager1 and the
 * preferences. A pause sets the world's time scale to 0 and resuming brings the old one back.
 * game_is_ended starts a routine that works out the coins, credits a win and shows a panel after a
 * delay. The ways out of the level hand over to the loading panel by message.
 */
#include "hud/in_game_gui.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/application.h"
#include "platform/services/services.h"
#include "ads/links.h"
#include "hud/store_item_controller.h"
#include "level/mob_player_movement.h"
#include "state/ad_forward.h"
#include "state/by_name.h"
#include "state/camera_sound.h"
#include "state/game_manager.h"
#include "state/game_manager1.h"
#include "state/prefs.h"


namespace {

// May be null, so each caller tests it before use.
platform::Application* application() { return platform::services().app; }

// Empty until the links have been set up: nothing to open then.
void open_address(const std::string& address) {
  if (platform::Application* app = application(); app && !address.empty()) app->open_url(address);
}

// The store and privacy addresses live with the house-ads links.
std::string rate_us_address() {
  // Read at the time of the call, so a link set up after this component started is still picked
  // up.
  return links::rate_us_link;
}
std::string privacy_address() {
  return links::privacy_link;
}
std::string more_games_address() {
  return links::more_games_link1;
}

// An empty reference is skipped, so a scene that lacks one of the panels still gets through the
// rest of a handler.
void set_active(const platform::Ref<platform::GameObject>& obj, bool on) {
  if (platform::GameObject* o = obj.get()) o->set_active(on);
}

void set_label(const platform::Ref<platform::Text>& label, std::string text) {
  if (platform::Text* t = label.get()) t->text = std::move(text);
}

// Coin sums are made in 64 bits and brought back to int here: 3,000,000,000 becomes 2,147,483,647
// instead of wrapping to a negative number.
int clamp_to_int(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Asks for the state in the hierarchy, so a panel under a hidden parent counts as not shown.
bool is_active(const platform::Ref<platform::GameObject>& obj) {
  const platform::GameObject* o = obj.get();
  return o && o->active_in_hierarchy();
}

}  // namespace

void InGameGUI::awake() {
  if (platform::Application* app = application()) {
    app->set_target_frame_rate(60);
    app->set_sleep_timeout(platform::kSleepNever);
    app->set_screen_orientation(platform::ScreenOrientation::AutoRotation);
  }
  // Mode is 0 while playing, 1 while paused and 2 once make_game_end_mode has run.
  Mode = 0;
  player_health = 100;
}

void InGameGUI::start() {
  // store_script is looked for on this object and store_controller on the tagged one; the
  // consumables go through store_controller.
  store_script = component_by_type(game_object(), "store_item_controller");
  // A copy of the shared number. calculate_scores uses it for the bonus, and next_button_pressed
  // raises it and writes it back.
  level_no = GameManager::level_no;
  if (platform::GameObject* store = world().find_with_tag("store_item_controller"))
    store_controller = component_by_type(*store, "store_item_controller");
  last_saved_missile_count = prefs().get_int("saved_missiles", 0);
  manager_script = game_object().get_component<GameManager>();
  // Firing is off at the start; permit_to_fire turns it on after its 0.3 seconds.
  can_fire = false;
  if (platform::GameObject* ads = world().find_with_tag("ads_obj")) ads_obj = ads;
  red_cross_hair = false;
  if (!prefs().has_key("video_watched")) prefs().set_int("video_watched", 0);
  player_health = 100;
  shield_value = 0;
  if (platform::Application* app = application())
    app->set_screen_orientation(platform::ScreenOrientation::AutoRotation);
}

// --- pause and the ways out of the level ---

void InGameGUI::paused_btn_pressed() {
  show_ad_without_date_checker(PauseInterstitial);
  set_active(pause_panel, true);
  // A second press while paused must not make "stopped" the scale to go back to.
  if (!paused_) {
    paused_ = true;
    // Must be read before the scale is set to 0 below. resume_pressed needs this scale and also
    // whether a result panel was already up.
    time_scale_before_pause_ = world().time().time_scale;
    result_panel_at_pause_ = result_panel_up();
  }
  world().set_time_scale(0);
  Mode = 1;
  play_camera_sound("PlayPauseClick");
}

// Back to the time scale the pause found: a level that was already stopped
// (won or lost while its panel was still on the way) stays stopped. A result
// panel that came up during the pause keeps the level as it is now.
void InGameGUI::resume_pressed() {
  float scale = world().time().time_scale;
  // Paused at scale 1 with no result panel in between, the level goes back to 1. If a result panel
  // came up meanwhile, the present scale is simply written back, and the same happens when there
  // was no pause at all.
  if (paused_ && !(result_panel_up() && !result_panel_at_pause_)) scale = time_scale_before_pause_;
  // Cleared so that the next pause records a fresh scale and the consumables can be used again.
  paused_ = false;
  world().set_time_scale(scale);
  Mode = 0;
  set_active(pause_panel, false);
  play_camera_sound("Click");
}

bool InGameGUI::result_panel_up() const { return is_active(level_success_panel) || is_active(level_fail_panel); }

// The shared way out for restart, home and next. A null scene means the current one: the message
// then goes without an argument, and the direct load uses the active scene's name.
void InGameGUI::leave_level(const char* message, const char* scene) {
  paused_ = false;
  // The player can come here from the pause panel, where the scale is 0; game time has to run
  // again before the loading panel takes over.
  world().set_time_scale(1);
  platform::GameObject* panel = loading_obj.get();
  if (!panel) {
    // The level scene always has one; without it the way out still works.
    const std::string target = scene ? scene : world().active_scene_name();
    platform::log_error("InGameGUI: no loading panel; loading \"" + target + "\" directly");
    world().load_scene(target);
    return;
  }
  // Switched on before the message is sent, so the panel is already active when it arrives.
  panel->set_active(true);
  if (scene)
    world().send_message(panel, message, std::string(scene));
  else
    world().send_message(panel, message);
}

void InGameGUI::restart_btn_pressed() {
  leave_level("start_loading_loaded", nullptr);
  play_camera_sound("Click");
  // Restart, home and game_is_ended all store 0 here, so the mark is cleared whichever of them
  // comes first.
  prefs().set_int("Playing_first_time", 0);
}

void InGameGUI::home_btn_pressed() {
  leave_level("start_loading", "main_menu");
  play_camera_sound("Click");
  prefs().set_int("Playing_first_time", 0);
}

void InGameGUI::next_button_pressed() {
  world().set_time_scale(1);
  // A hand-edited save can hold the largest level number: it stays there.
  level_no = saturating_add(level_no, 1);
  // Written back before the scene changes, because the shared number is what start reads the next
  // time this component runs.
  GameManager::level_no = level_no;
  GameManager1::make_weapon_selection = false;
  leave_level("start_loading", "main_menu");
  play_camera_sound("Click");
}

// --- mute toggles ---

// Flips the stored "yes"/"no" and the shared flag; a fresh install has no
// value yet, so it is first written "no" and the first press mutes.
void InGameGUI::toggle_mute(const char* key, bool& mute_flag) {
  if (!prefs().has_key(key)) {
    prefs().set_string(key, "no");
    mute_flag = false;
  }
  // Only "no" counts as on; any other stored text counts as muted, and the press then writes "no".
  // The flag takes was_on because what was on is muted now.
  const bool was_on = prefs().get_string(key) == "no";
  prefs().set_string(key, was_on ? "yes" : "no");
  mute_flag = was_on;
}

void InGameGUI::sound_clicked(platform::GameObject* button) {
  toggle_mute("Sound", GameManager1::isSoundMute);
  // Sent after the toggle: the picture switch reads the stored answer when the message arrives, so
  // the other order would show the old state.
  if (button) world().send_message(button, "sprite_swap2");
  play_camera_sound("Click");
}

// Two clicks, as the music switch has always sounded.
void InGameGUI::music_clicked(platform::GameObject* button) {
  toggle_mute("Music", GameManager1::isMusicMute);
  play_camera_sound("Click");
  if (button) world().send_message(button, "sprite_swap");
  play_camera_sound("Click");
}

// --- rating prompt ---

void InGameGUI::rate_us_pressed() {
  open_address(rate_us_address());
  // check_is_heyzap_avail reads this mark and keeps the rating panel closed once it is set.
  prefs().set_int("rate_us_pressed", 1);
  play_camera_sound("Click");
}

void InGameGUI::success_effect_completed() {
  // Levels 1 to 3 finish without the rating check.
  if (GameManager::level_no > 3) oprn_rate_check();
}

void InGameGUI::oprn_rate_check() {
  const int answer = prefs().get_int("yes_no_rate_us", 0);
  // Only a stored 1 goes on. A missing answer counts as 0 and stops here, as does the 0 stored by
  // yes_or_no.
  if (answer != -1 && answer == 1) check_is_heyzap_avail();
}

void InGameGUI::check_is_heyzap_avail() {
  const bool rate_page_opened = prefs().get_int("rate_us_pressed", 0) != 0;
  // Until the rating page has been asked for, the panel opens on level 1 and on level numbers
  // divisible by 3: level 6 opens it, level 7 closes it. Coming from success_effect_completed the
  // number is above 3, so only the second branch can open it then.
  if (!rate_page_opened && GameManager::level_no == 1) {
    should_show_rate_us = true;
    set_active(rate_us_panel, true);
  } else if (!rate_page_opened && GameManager::level_no % 3 == 0) {
    should_show_rate_us = false;
    set_active(rate_us_panel, true);
  } else {
    set_active(rate_us_panel, false);
  }
}

void InGameGUI::yes_or_no(int temp) {
  // 0 stores the answer and hands over to the first rate_us_check component, if there is one; 1
  // stores it and goes straight to the panel check. Any other value just plays the click.
  if (temp == 0) {
    prefs().set_int("yes_no_rate_us", 0);
    std::vector<platform::Component*> checks;
    components_by_type("rate_us_check", checks);
    if (!checks.empty()) world().call_method(checks.front(), "Do_Rate_Us_Things");
  } else if (temp == 1) {
    prefs().set_int("yes_no_rate_us", 1);
    check_is_heyzap_avail();
  }
  play_camera_sound("Click");
}

// --- end of the level ---

void InGameGUI::game_is_ended(bool status) {
  prefs().set_int("Playing_first_time", 0);
  // A level ends once: a later report, such as a loss right after a win, is ignored. The first
  // result stands and the coins are credited a single time.
  if (is_game_ended) return;
  is_game_ended = true;
  // Set before the routine starts, because calculate_scores reads it to tell a win from a loss.
  game_status = status;
  start_routine(calculate_scores());
  invoke("make_game_end_mode", 1.0f);
}

// The level's result: coins from the kills and a bonus for a newly reached
// level, credited (doubled) on a win together with the progress counters in
// one batch, then the result panel. A loss credits nothing.
platform::Routine InGameGUI::calculate_scores() {
  prefs().batch().set_int("CombinedGameplayTut", 1).set_int("TutFirstLevel", 1).set_int("TutSecondLevel", 1).commit();
  // The counts are copied before any wait, so kills that come in later do not change this result.
  soldier_killed = GameManager::soldier_killed;
  head_shot_count = GameManager::head_shot_count;
  infantry_units_killed = GameManager::humvee_destroyed;
  heli_destroyed = GameManager::heli_destroyed;
  // One rate is drawn and used for all soldiers. With r = 22, 2 head shots, 1 infantry unit, 10
  // soldiers and 1 heli give 10 + 5 + 220 + 10 = 245 coins.
  const int r = world().random().range(20, 25);
  int64_t coins = int64_t{head_shot_count} * 5 + int64_t{infantry_units_killed} * 5 + int64_t{soldier_killed} * r +
                  int64_t{heli_destroyed} * 10;
  // With levels_unlocked at 3, level 3 still counts as new and adds 3 * 5 + 20 = 35, so 245
  // becomes 280. With levels_unlocked at 4 the same level adds nothing.
  if (prefs().get_int("levels_unlocked", 0) <= level_no) coins += int64_t{level_no} * 5 + 20;
  total_coins = clamp_to_int(coins);
  if (!game_status) {
    set_active(pause_panel, false);
    // In mode 0 the loss panel is left to failed_panel, which also asks for the ad and clears the
    // enemies, so the routine can end here.
    if (GameManager::ModeNum == 0) {
      invoke("failed_panel", 2.2f);
      co_return;
    }
    // In the other modes a loss ends on the same panel as a win, after the same 2.75 seconds, but
    // with nothing credited.
    co_await platform::wait_seconds(2.75f);
    show_ad_without_date_checker(LevelEndInterstitial);
    set_active(level_success_panel, true);
    co_return;
  }
  // The win doubles the sum, 280 to 560 in the example, and it is clamped again because doubling
  // can leave the int range.
  total_coins = clamp_to_int(int64_t{total_coins} * 2);
  platform::PreferenceStore& p = prefs();
  // A missing value counts as 1, so the first win stores 2.
  const int running = saturating_add(p.get_int("RunningLevel", 1), 1);
  auto batch = p.batch();
  batch.set_int("total_coins", saturating_add(p.get_int("total_coins", 0), total_coins))
      .set_int("levels_unlocked", saturating_add(p.get_int("levels_unlocked", 0), 1))
      .set_int("RunningLevel", running);
  // Armour grows by a tenth when the new running level is a multiple of 6: the default 300 becomes
  // 330 on reaching level 6.
  if (running % 6 == 0) {
    const float a = p.get_float("PlayerArmour", 300.0f);
    batch.set_float("PlayerArmour", a + a * 0.1f);
  }
  // Committed before the wait below, so the credit does not depend on the player staying until the
  // panel appears.
  batch.commit();
  set_active(pause_panel, false);
  co_await platform::wait_seconds(GameManager::ModeNum == 0 ? 0.5f : 2.75f);
  show_ad_without_date_checker(LevelEndInterstitial);
  set_active(level_success_panel, true);
  set_label(game_end_total_coins, std::to_string(world().random().range(50, 150)));
  set_label(game_end_enimies_killed_count, std::to_string(world().random().range(250, 550)));
}

// --- rewards on the result panels ---

// After a double-coins video: the level already credited its coins once, so
// four more make five times the level's coins in all.
void InGameGUI::reward_video_add_coins() {
  // Replaces the total from calculate_scores with the coins counted by MobPlayerMovement; both
  // sums below start from this number.
  total_coins = MobPlayerMovement::MyCoinsGot;
  prefs().set_int("total_coins", saturating_add(prefs().get_int("total_coins", 0), clamp_to_int(int64_t{total_coins} * 4)));
  set_active(doubled_panel, true);
  // Comes after the store was credited. With 50 coins the store gains 200 and the labels show 250;
  // multiplying by five first would credit 1000.
  total_coins = clamp_to_int(int64_t{total_coins} * 5);
  set_label(double_coins_text, std::to_string(total_coins));
  set_label(game_end_total_coins, std::to_string(total_coins));
}

void InGameGUI::share_add_coins() {
  prefs().set_int("total_coins", saturating_add(prefs().get_int("total_coins", 0), 100));
  // The shown total grows by the same 100 as the store; both stop at the int limit instead of
  // wrapping.
  total_coins = saturating_add(total_coins, 100);
  set_label(game_end_total_coins, std::to_string(total_coins));
  play_camera_sound("Click");
}

void InGameGUI::ok_pressed_doubled() {
  set_active(doubled_panel, false);
  play_camera_sound("Click");
}

void InGameGUI::ok_pressed_share_added_coins() { play_camera_sound("Click"); }

void InGameGUI::close_reward_panel() {
  play_camera_sound("Click");
  // Names the component type and the method as strings, so both must match the names used on that
  // side.
  call_on_every(world(), "show_values", "show");
}

void InGameGUI::GiftOkPressed(platform::GameObject* panel) {
  if (panel) panel->set_active(false);
  play_camera_sound("Click");
}

// game_is_ended calls this by its name one second after the end, so a rename has to change that
// string too.
void InGameGUI::make_game_end_mode() { Mode = 2; }

// Called by name 2.2 seconds after a loss in mode 0.
void InGameGUI::failed_panel() {
  show_ad_without_date_checker(LevelEndInterstitial);
  failedOffAllEnemies();
  set_active(level_fail_panel, true);
}

void InGameGUI::failedOffAllEnemies() {
  // The objects tagged "Flesh" are switched off, not destroyed. The list is taken once, so each
  // entry is tested again when its turn comes, as it may have been destroyed since.
  std::vector<platform::GameObject*> enemies;
  world().find_all_with_tag("Flesh", enemies);
  for (platform::GameObject* enemy : enemies)
    if (enemy && !enemy->destroyed()) enemy->set_active(false);
}

// --- menu panels and links ---

void InGameGUI::ContinuePressed() { play_camera_sound("Click"); }

void InGameGUI::privacy_btn() {
  play_camera_sound("Click");
  open_address(privacy_address());
}

void InGameGUI::open_more_games() { open_address(more_games_address()); }

void InGameGUI::setting_btn_pressed() {
  // Swaps the two menu panels; backOfSettingPressed swaps them back.
  set_active(main_menu_panel, false);
  set_active(setting_menu_panel, true);
  show_ad_with_date_checker(SettingsInterstitial);
  play_camera_sound("Click");
}

void InGameGUI::backOfSettingPressed() {
  set_active(setting_menu_panel, false);
  set_active(main_menu_panel, true);
  play_camera_sound("Click");
}

void InGameGUI::exit() {
  set_active(main_menu_panel, false);
  play_camera_sound("Click");
  show_ad_with_date_checker(ExitInterstitial);
  // Only brings up the exit panel; the application is not closed here.
  set_active(exit_panel, true);
}

void InGameGUI::OpenChar() {
  set_active(main_menu_panel, false);
  set_active(CharSlectionPanel, true);
  play_camera_sound("Click");
}

// --- consumables ---

store_item_controller* InGameGUI::store_items() const {
  // Null when start found no store or the reference has become empty; the callers test for it and
  // do nothing then.
  platform::Component* c = store_controller.get();
  return c ? platform::component_cast<store_item_controller>(c) : nullptr;
}

// Pause and result panels sit over the consumable buttons and take the
// pointer; a scene binding or a message gets the same answer, so a kit can
// never unfreeze a paused or ended level.
bool InGameGUI::consumables_usable() const {
  // is_game_ended covers the seconds between the end and its result panel. The pause panel is
  // tested besides paused_ because it can be active without paused_btn_pressed having run.
  return !paused_ && !is_game_ended && !result_panel_up() && !is_active(pause_panel);
}

void InGameGUI::air_strike_pressed() {
  store_item_controller* store = store_items();
  // The count is the copy last handed in through set_items_gui_values; this method does not lower
  // it itself.
  if (total_air_strikes < 1 || !store || !consumables_usable()) return;
  store->consume_air_strike();
  play_camera_sound("play_request_air_strike");
}

void InGameGUI::medi_kit_pressed() {
  store_item_controller* store = store_items();
  // Takes the same three conditions as the air strike, but plays no sound of its own here.
  if (total_medic_packs < 1 || !store || !consumables_usable()) return;
  store->use_medic_kit();
}

void InGameGUI::buy_button_pressed() {
  set_active(level_fail_panel, false);
  play_camera_sound("play_click_sound");
}

// The order is air strikes, medic packs, shields. All three are plain ints, so a call with two of
// them swapped still compiles.
void InGameGUI::set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value) {
  total_shields = shield_count_value;
  total_medic_packs = medic_pack_value;
  total_air_strikes = air_strike_value;
}

void InGameGUI::refresh_values() {
  // Only passes the request on to the store; new counts come in through set_items_gui_values.
  if (store_item_controller* store = store_items()) store->calculate_variable_values();
}

void InGameGUI::start_play() {
  // Reloads the scene directly instead of going through the loading panel. The pause is undone
  // first, so that a scale of 0 is not carried into the reload.
  paused_ = false;
  world().set_time_scale(1);
  world().load_scene(world().active_scene_name());
}

void InGameGUI::check_for_rockets() {
  // Can lower the stored count but not raise it: 5 stored with 3 remaining becomes 3, while 2
  // stored with 3 remaining stays 2.
  prefs().set_int("saved_missiles", std::min(prefs().get_int("saved_missiles", 0), rocket_remaining));
}

// --- heads-up operations ---

void InGameGUI::AutoShootButtonPressed() { play_camera_sound("Click"); }

// Each call asks for OffHeadShot by name three seconds later.
void InGameGUI::PlayHeadShot() { invoke("OffHeadShot", 3.0f); }

void InGameGUI::health_changes(int overall_damage) {
  // overall_damage is the whole damage, not the last hit, and a negative value stands for shield.
  // 30 gives health 70 and shield 0; 130 gives -30, held at 0; -20 gives 120, which becomes health
  // 100 and shield 20.
  player_health = 100 - overall_damage;
  shield_value = 0;
  if (player_health > 100) {
    shield_value = -overall_damage;
    player_health = 100;
  } else if (player_health < 0) {
    player_health = 0;
  }
}

platform::Routine InGameGUI::permit_to_fire() {
  co_await platform::wait_seconds(0.3f);
  can_fire = true;
}

// This and the next method differ only in the last argument. ads_obj is empty when start found no
// object with the tag, and null is then passed on.
void InGameGUI::show_ad_without_date_checker(int type) { request_interstitial(ads_obj.get(), type, false); }

void InGameGUI::show_ad_with_date_checker(int type) { request_interstitial(ads_obj.get(), type, true); }

// --- fields and bindings ---

void InGameGUI::reflect(platform::Fields& f) {
  // The strings are the fields' outside names, so odd spellings such as "ingame_penel" must stay
  // as long as data uses them. The pause bookkeeping (paused_, the saved scale and the panel mark)
  // is not listed.
  f("native_width", native_width);
  f("native_height", native_height);
  f("is_game_ended", is_game_ended);
  f("game_status", game_status);
  f("once_pressed", once_pressed);
  f("soldier_killed", soldier_killed);
  f("head_shot_count", head_shot_count);
  f("infantry_units_killed", infantry_units_killed);
  f("heli_destroyed", heli_destroyed);
  f("total_coins", total_coins);
  f("player_health", player_health);
  f("level_no", level_no);
  f("failure_rand", failure_rand);
  f("once", once);
  f("failure_string", failure_string);
  f("total_air_strikes", total_air_strikes);
  f("total_shields", total_shields);
  f("total_medic_packs", total_medic_packs);
  f("store_controller", store_controller);
  f("shield_value", shield_value);
  f("store_script", store_script);
  f("last_saved_missile_count", last_saved_missile_count);
  f("language_number", language_number);
  f("store_random_help_index", store_random_help_index);
  f("manager_script", manager_script);
  f("ads_obj", ads_obj);
  f("loading", loading);
  f("Mode", Mode);
  f("rocket_remaining", rocket_remaining);
  f("should_show_crosshair", should_show_crosshair);
  f("red_cross_hair", red_cross_hair);
  f("can_fire", can_fire);
  f("should_show_rate_us", should_show_rate_us);
  f("loading_obj", loading_obj);
  f("ingame_penel", ingame_penel);
  f("pause_panel", pause_panel);
  f("level_success_panel", level_success_panel);
  f("level_fail_panel", level_fail_panel);
  f("rate_us_panel", rate_us_panel);
  f("doubled_panel", doubled_panel);
  f("double_coins_text", double_coins_text);
  f("game_end_total_coins", game_end_total_coins);
  f("game_end_enimies_killed_count", game_end_enimies_killed_count);
  f("StarterScript", StarterScript);
  f("GoodJobClip", GoodJobClip);
  f("main_menu_panel", main_menu_panel);
  f("setting_menu_panel", setting_menu_panel);
  f("exit_panel", exit_panel);
  f("CharSlectionPanel", CharSlectionPanel);
}

// Handlers are reached from scene bindings and messages by these strings. calculate_scores,
// permit_to_fire and set_items_gui_values are left out, so they are for direct calls from code.
void InGameGUI::bind(platform::Methods& m) {
  m("paused_btn_pressed", &InGameGUI::paused_btn_pressed);
  m("resume_pressed", &InGameGUI::resume_pressed);
  m("restart_btn_pressed", &InGameGUI::restart_btn_pressed);
  m("home_btn_pressed", &InGameGUI::home_btn_pressed);
  m("next_button_pressed", &InGameGUI::next_button_pressed);
  m("sound_clicked", &InGameGUI::sound_clicked);
  m("music_clicked", &InGameGUI::music_clicked);
  m("rate_us_pressed", &InGameGUI::rate_us_pressed);
  m("success_effect_completed", &InGameGUI::success_effect_completed);
  m("oprn_rate_check", &InGameGUI::oprn_rate_check);
  m("check_is_heyzap_avail", &InGameGUI::check_is_heyzap_avail);
  m("yes_or_no", &InGameGUI::yes_or_no);
  m("game_is_ended", &InGameGUI::game_is_ended);
  m("make_game_end_mode", &InGameGUI::make_game_end_mode);
  m("failed_panel", &InGameGUI::failed_panel);
  m("failedOffAllEnemies", &InGameGUI::failedOffAllEnemies);
  m("reward_video_add_coins", &InGameGUI::reward_video_add_coins);
  m("share_add_coins", &InGameGUI::share_add_coins);
  m("ok_pressed_doubled", &InGameGUI::ok_pressed_doubled);
  m("ok_pressed_share_added_coins", &InGameGUI::ok_pressed_share_added_coins);
  m("close_reward_panel", &InGameGUI::close_reward_panel);
  m("GiftOkPressed", &InGameGUI::GiftOkPressed);
  m("ContinuePressed", &InGameGUI::ContinuePressed);
  m("privacy_btn", &InGameGUI::privacy_btn);
  m("open_more_games", &InGameGUI::open_more_games);
  m("setting_btn_pressed", &InGameGUI::setting_btn_pressed);
  m("backOfSettingPressed", &InGameGUI::backOfSettingPressed);
  m("exit", &InGameGUI::exit);
  m("OpenChar", &InGameGUI::OpenChar);
  m("air_strike_pressed", &InGameGUI::air_strike_pressed);
  m("medi_kit_pressed", &InGameGUI::medi_kit_pressed);
  m("buy_button_pressed", &InGameGUI::buy_button_pressed);
  m("refresh_values", &InGameGUI::refresh_values);
  m("start_play", &InGameGUI::start_play);
  m("check_for_rockets", &InGameGUI::check_for_rockets);
  m("coins_add_pressed", &InGameGUI::coins_add_pressed);
  m("AutoShootButtonPressed", &InGameGUI::AutoShootButtonPressed);
  m("PlayHeadShot", &InGameGUI::PlayHeadShot);
  m("health_changes", &InGameGUI::health_changes);
  m("OffHeadShot", &InGameGUI::OffHeadShot);
  m("UpdateDeathCounts", &InGameGUI::UpdateDeathCounts);
  m("GetAutoShootFromPref", &InGameGUI::GetAutoShootFromPref);
  m("update_time_gui", &InGameGUI::update_time_gui);
  m("bullet_fired", &InGameGUI::bullet_fired);
  m("update_soldier_killed", &InGameGUI::update_soldier_killed);
  m("OffAllEnemies", &InGameGUI::OffAllEnemies);
  m("open_fb_link", &InGameGUI::open_fb_link);
  m("UpdateLoadOutGui", &InGameGUI::UpdateLoadOutGui);
  m("Show_Banner", &InGameGUI::Show_Banner);
  m("Hide_Banner", &InGameGUI::Hide_Banner);
  m("show_ad_without_date_checker", &InGameGUI::show_ad_without_date_checker);
  m("show_ad_with_date_checker", &InGameGUI::show_ad_with_date_checker);
}
