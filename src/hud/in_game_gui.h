#pragma once
// The level's interface controller, on the game-manager object next to
// GameManager: the pause, settings, exit, result and rate-us panels, the
// level's sound and music toggles, the way out of the level through the
// loading panel, and the game-end report. Several heads-up operations are
// kept only so that every button binding finds its target.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"

class GameManager;
class game_starter;
class store_item_controller;

class InGameGUI : public platform::Component {
  DM_COMPONENT(InGameGUI)

  // Interstitial kinds asked for from here.
  static constexpr int SettingsInterstitial = 0;
  static constexpr int ExitInterstitial = 1;
  static constexpr int PauseInterstitial = 3;
  static constexpr int LevelEndInterstitial = 4;

  float native_width = 1280;
  float native_height = 800;
  bool is_game_ended = false;
  bool game_status = false;  // true: won
  bool once_pressed = false;
  int soldier_killed = 0;
  int head_shot_count = 0;
  int infantry_units_killed = 0;
  int heli_destroyed = 0;
  int total_coins = 0;
  int player_health = 100;
  int level_no = 0;
  int failure_rand = 0;
  bool once = false;
  std::array<std::string, 4> failure_string = {
      "Losing health too soon?\nGet a med kit and last longer!",
      "Out of major firepower?\nVisit the armory to get blasting\n at it again!",
      "Protect yourself from bullets\n with this Kevlar coated armor",
      "Feeling overwhelmed?\nOrder in the airforce to \n eliminate the resistance",
  };
  int total_air_strikes = 0;
  int total_shields = 0;
  int total_medic_packs = 0;
  platform::Ref<platform::Component> store_controller;  // the level's store_item_controller
  int shield_value = 0;
  platform::Ref<platform::Component> store_script;
  int last_saved_missile_count = 0;
  int language_number = 0;
  int store_random_help_index = 0;
  platform::Ref<GameManager> manager_script;
  platform::Ref<platform::GameObject> ads_obj;
  bool loading = false;
  int Mode = 0;  // 0 playing, 1 paused, 2 level ended
  int rocket_remaining = 0;
  bool should_show_crosshair = false;
  bool red_cross_hair = false;
  bool can_fire = false;
  bool should_show_rate_us = false;
  platform::Ref<platform::GameObject> loading_obj;
  platform::Ref<platform::GameObject> ingame_penel;
  platform::Ref<platform::GameObject> pause_panel;
  platform::Ref<platform::GameObject> level_success_panel;
  platform::Ref<platform::GameObject> level_fail_panel;
  platform::Ref<platform::GameObject> rate_us_panel;
  platform::Ref<platform::GameObject> doubled_panel;
  platform::Ref<platform::Text> double_coins_text;
  platform::Ref<platform::Text> game_end_total_coins;
  platform::Ref<platform::Text> game_end_enimies_killed_count;
  platform::Ref<game_starter> StarterScript;
  std::vector<std::shared_ptr<platform::AudioClip>> GoodJobClip;
  platform::Ref<platform::GameObject> main_menu_panel;
  platform::Ref<platform::GameObject> setting_menu_panel;
  platform::Ref<platform::GameObject> exit_panel;
  platform::Ref<platform::GameObject> CharSlectionPanel;

  void awake() override;
  void start() override;

  // Pause and the ways out of the level.
  void paused_btn_pressed();
  void resume_pressed();
  void restart_btn_pressed();
  void home_btn_pressed();
  void next_button_pressed();

  // The level's mute toggles; `button` shows the new state.
  void sound_clicked(platform::GameObject* button);
  void music_clicked(platform::GameObject* button);

  // Rating prompt.
  void rate_us_pressed();
  void success_effect_completed();
  void oprn_rate_check();
  void check_is_heyzap_avail();
  void yes_or_no(int temp);

  // End of the level.
  void game_is_ended(bool status);
  void make_game_end_mode();
  void failed_panel();
  void failedOffAllEnemies();
  // The level-results routine; started once per level by game_is_ended.
  platform::Routine calculate_scores();

  // Rewards on the result panels.
  void reward_video_add_coins();
  void share_add_coins();
  void ok_pressed_doubled();
  void ok_pressed_share_added_coins();
  void close_reward_panel();
  void GiftOkPressed(platform::GameObject* panel);

  // Menu panels and links.
  void ContinuePressed();
  void privacy_btn();
  void open_more_games();
  void setting_btn_pressed();
  void backOfSettingPressed();
  void exit();
  void OpenChar();

  // Consumables (the level's store_item_controller keeps the counts).
  void air_strike_pressed();
  void medi_kit_pressed();
  void buy_button_pressed();
  void set_items_gui_values(int air_strike_value, int medic_pack_value, int shield_count_value);
  void refresh_values();
  void start_play();
  void check_for_rockets();
  void coins_add_pressed() {}

  // Heads-up operations with little or no effect.
  void AutoShootButtonPressed();
  void PlayHeadShot();
  void health_changes(int overall_damage);
  platform::Routine permit_to_fire();
  void OffHeadShot() {}
  void UpdateDeathCounts() {}
  void GetAutoShootFromPref() {}
  void update_time_gui() {}
  void bullet_fired() {}
  void update_soldier_killed() {}
  void OffAllEnemies() {}
  void open_fb_link() {}
  void UpdateLoadOutGui() {}
  void Show_Banner(int) {}
  void Hide_Banner() {}

  void show_ad_without_date_checker(int type);
  void show_ad_with_date_checker(int type);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void leave_level(const char* message, const char* scene);
  bool result_panel_up() const;
  bool consumables_usable() const;
  store_item_controller* store_items() const;
  static void toggle_mute(const char* key, bool& mute_flag);

  bool paused_ = false;
  float time_scale_before_pause_ = 1;
  bool result_panel_at_pause_ = false;
};
