#pragma once
// The menu scene's controller: owns every panel of the menu and has one
// operation per button. Panels are plain objects switched on and off; a
// handler hides the panel it was pressed on, shows the next and asks the
// main camera for its sound. Playing a level always goes through the
// loading panel with the scene "1".
#include <vector>

#include "platform/core/world.h"

class main_menu_1 : public platform::Component {
  DM_COMPONENT(main_menu_1)

  platform::Ref<platform::GameObject> MusicEnableSelected;
  platform::Ref<platform::GameObject> MusicDisabledSelected;
  platform::Ref<platform::GameObject> SoundEnableSelected;
  platform::Ref<platform::GameObject> SoundDisabledSelected;
  platform::Ref<platform::GameObject> StoreWeaponPanel;
  bool isMusicMute = false;
  bool isSoundMute = false;
  platform::Ref<platform::GameObject> main_menu_panel;
  platform::Ref<platform::GameObject> setting_menu_panel;
  platform::Ref<platform::GameObject> level_selection_panel;
  platform::Ref<platform::GameObject> Weapon_Selection;
  platform::Ref<platform::GameObject> Weapon_Upgrade_panel;
  platform::Ref<platform::GameObject> languages_panel;
  platform::Ref<platform::GameObject> store_panel;
  platform::Ref<platform::GameObject> nec_panel;
  platform::Ref<platform::GameObject> rate_us_panel;
  platform::Ref<platform::GameObject> want_to_rate;
  platform::Ref<platform::GameObject> reward_panel;
  int level_no = 0;
  int levels_unlocked = 1;
  platform::Ref<platform::GameObject> ads_obj;
  bool once = false;
  // The menu was opened straight from a level that asked for the level
  // selection; the level selection then shows the chapter in progress.
  static inline bool IsCameDirect = false;
  platform::Ref<platform::GameObject> MapSelection;
  platform::Ref<platform::GameObject> loading_panel;
  int CurrLang = 1;
  // Entry k: its first child is the selection marker; it carries a SetLanguage.
  std::vector<platform::Ref<platform::GameObject>> LangObjs;
  platform::Ref<platform::GameObject> ChapterSelection;
  platform::Ref<platform::GameObject> WeaponStorePanel;

  static void reset_statics() { IsCameDirect = false; }

  void awake() override;
  void start() override;

  // Panel flows.
  void play_btn_presssed();
  void CompaignClicked();
  void BackOfChapterSelection();
  void back_of_level_selection_pressed();
  void BackOfModeSelection();
  void back_of_Map_selection_pressed();
  // A chapter entry of the chapter selection: its levels in the level selection.
  void ChapterSelected(int chapter);
  void level_btn_pressed(int level_no_pressed);
  void level_PLay_btn_pressed();
  void LevelButtonPressed(platform::GameObject* PrButton);
  void LockButtonPressed();
  void ModeSelected(int ModeNum);
  void MapSelected(int i);
  void AresenalClicked();
  void StoreClicked();
  void openStoreWeaponSelection();
  void CloseStoreWeaponSelection();
  void PrimaryWeaponsClicked();
  void SecondaryWeaponsClicked();
  void setting_btn_pressed();
  void back_of_setting_pressed();
  void store_open(int i);
  void nec_open();
  void close_reward_panel();

  // Music and sound switches.
  void music_clicked(platform::GameObject* button_clicked);
  void sound_clicked(platform::GameObject* sound_btnClicked);
  void MusicEnable();
  void MusicDisable();
  void SoundEnable();
  void SounDisable();

  // The menu's language list.
  void language_change();
  void language_has_been_changed(int Num);
  void OkPressedLanguage();
  void language_selection_panel(int lang_id);
  void LangUpButtonPressed();
  void LangDownButtonPressed();

  // Leaving the game and the rating question.
  void exit();
  void yes_or_no(int temp);
  void show_pop_up();

  void rate_us_btn_pressed();
  void share_game();
  void share_close_main_menu_pressed();
  void more_game_pressed();
  void open_more_games1();
  void privacy_btn();
  void fb_btn() {}
  void Show_Banner(int) {}
  void Hide_Banner() {}
  void show_ad_with_date_checker(int Pr_InitType);
  void show_ad_without_date_checker(int Pr_InitType);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void play_level();  // loading panel on, then the level scene
  void show_language_marker(int entry);
  void step_language(int entry);
  void update_music_markers();
  void update_sound_markers();
};
