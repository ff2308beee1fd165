#pragma once
// A button that offers a reward for watching a rewarded video: double the
// level's coins, free coins, the next level, one video toward a weapon, a
// medical kit, an air strike, or ammunition. It shows itself while a video
// can be had, asks the ad placement manager for one when pressed, and grants
// its reward when the ads object reports the video watched to the end.
#include <string>

#include "platform/core/world.h"
#include "platform/ui/text.h"

class InGameGUI;

class reward_video_interface : public platform::Component {
  DM_COMPONENT(reward_video_interface)

  bool ifMedicKit = false;
  bool IfAirstrike = false;
  int CalledFromWeaponNumber = 0;  // added to num for the video-count key
  int HowManyAds = 1;              // videos that unlock the weapon
  platform::Ref<platform::Text> NumberText;
  platform::Ref<platform::GameObject> PanelForGetAmmo;  // not used
  int num = 0;                     // weapon number
  bool is_double_coins = false;
  bool is_any_panel_to_enable = false;
  bool random_coins_or_not = false;
  int how_much_coins_to_give = 10;
  int random_range_start = 0;
  int random_range_end = 10;       // exclusive
  platform::Ref<platform::GameObject> panel_to_enable_for_reward;
  platform::Ref<platform::Text> coins_text;
  platform::Ref<InGameGUI> ingameGUI_script;
  platform::Ref<platform::GameObject> Ads_Obj;
  bool IsUnlockLevels = false;
  bool IsUnlockCarsOrWeapons = false;
  bool IsGetAmmoButton = false;
  platform::Ref<platform::GameObject> PanelToOffAfterAd_GetAmmo;
  platform::Ref<platform::GameObject> LevelSelection;
  platform::Ref<platform::Component> ScriptWeaponSelection;  // the weapon screen (weapon_selection)

  void on_enable() override { visibility_check(); }
  void start() override;

  void double_coins_pressed();
  void VideoAdCompleted();
  void CompleteMethod(bool completed, const std::string& advertiser);
  void OnMe();
  void OffMe();
  void panel_close_button();
  void Weaponpanel_close_button();
  void OffPanelIfAdGetAmmoNotAvailable();
  void MakeEnemiesAllowAttack() {}
  // The check on activation, repeated every second after a reward until a
  // new video is there.
  void visibility_check();

  // The video-count key of a weapon-unlock button, e.g. "3VideoAds".
  std::string video_count_key() const;

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  enum class Kind { None, DoubleCoins, FreeCoins, UnlockLevel, UnlockWeapon, GetAmmo, MedicKit, AirStrike };
  Kind kind() const;
  void ad_free_state();
  void repeat_check();
  bool video_loaded(bool victory_placement) const;
  void grant_free_coins();
  void set_panel(const platform::Ref<platform::GameObject>& panel, bool on);
};
