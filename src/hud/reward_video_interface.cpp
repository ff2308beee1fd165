/*
 * Carries a reward button from offer to payout. visibility_check shows or hides it through OnMe
 * and OffMe, double_coins_pressed registers it with the AdManager and asks for a video, and
 * VideoAdCompleted pays. All three branch on kind(), worked out afresh from the flags, while the
 * counts and unlocks they touch live in prefs. Weapon, medical kit and air strike rewards hide the
 * button again and start a repeating check, which OnMe cancels.
 */
#include "hud/reward_video_interface.h"

#include "ads/ad_checks.h"
#include "ads/ad_manager.h"
#include "hud/in_game_gui.h"
#include "hud/reward_weapon_images.h"
#include "platform/ui/image.h"
#include "state/prefs.h"

namespace {
AdManager* manager_of(const platform::Ref<platform::GameObject>& ads) {
  platform::GameObject* o = ads.get();
  return o ? o->get_component<AdManager>() : nullptr;
}
}  // namespace

// Several kind flags on one button: the first of this order counts.
reward_video_interface::Kind reward_video_interface::kind() const {
  if (is_double_coins) return Kind::DoubleCoins;
  if (is_any_panel_to_enable) return Kind::FreeCoins;
  if (IsUnlockLevels) return Kind::UnlockLevel;
  if (IsUnlockCarsOrWeapons) return Kind::UnlockWeapon;
  if (IsGetAmmoButton) return Kind::GetAmmo;
  if (ifMedicKit) return Kind::MedicKit;
  if (IfAirstrike) return Kind::AirStrike;
  return Kind::None;
}

std::string reward_video_interface::video_count_key() const {
  // Only the video count uses the sum; the unlock itself is stored under num alone. With num 2 and
  // CalledFromWeaponNumber 10, progress is kept in "12VideoAds" while weapon 2 is the one
  // unlocked.
  return std::to_string(saturating_add(num, CalledFromWeaponNumber)) + "VideoAds";
}

void reward_video_interface::set_panel(const platform::Ref<platform::GameObject>& panel, bool on) {
  if (platform::GameObject* o = panel.get()) o->set_active(on);
}

bool reward_video_interface::video_loaded(bool victory_placement) const {
  AdManager* manager = manager_of(Ads_Obj);
  // An empty reference and an ads object without an AdManager both count as no video loaded.
  if (!manager) return false;
  return victory_placement ? manager->IsRewardedVideiLoaded_Victory() : manager->IsRewardedVideiLoaded_NotEnoughCoins();
}

// Without ads (removed, or offline) only a get-ammunition button may stay.
void reward_video_interface::ad_free_state() {
  if (kind() == Kind::GetAmmo) {
    if (video_loaded(true))
      OnMe();
    else
      set_panel(PanelToOffAfterAd_GetAmmo, false);
  } else {
    OffMe();
  }
}

void reward_video_interface::visibility_check() {
  const Kind k = kind();
  // Progress is written before the ads object is looked up, so a label such as "1/3" is current
  // even when the button ends up hidden.
  if (k == Kind::UnlockWeapon) {
    const std::string key = video_count_key();
    if (!prefs().has_key(key)) prefs().set_int(key, 0);
    if (platform::Text* label = NumberText.get())
      label->text = std::to_string(prefs().get_int(key, 0)) + "/" + std::to_string(HowManyAds);
  }
  // A failed lookup leaves the reference already held in place, so one assigned through the fields
  // still counts.
  if (platform::GameObject* ads = world().find_with_tag("ads_obj")) Ads_Obj = ads;
  if (ads_removed() || !internet_reachable()) ad_free_state();
  if (!Ads_Obj) {
    OffMe();
    return;
  }
  switch (k) {
    case Kind::UnlockLevel:
    case Kind::UnlockWeapon:
    case Kind::MedicKit:
    case Kind::AirStrike:
      // This asks about the same placement that double_coins_pressed shows, so the button appears
      // only when that placement reports a video.
      if (video_loaded(false))
        OnMe();
      else
        OffMe();
      break;
    case Kind::GetAmmo:
      if (video_loaded(true)) {
        OnMe();
      } else {
        set_panel(PanelToOffAfterAd_GetAmmo, false);
        OffMe();
      }
      break;
    default:
      break;  // double and free coins keep what the scene and the ad-free state gave them
  }
}

void reward_video_interface::start() {
  if (ads_removed() || !internet_reachable()) ad_free_state();
}

// The button is remembered before the video is asked for: a request that
// finds nothing loaded forgets it again at once, so no later show pays it.
void reward_video_interface::double_coins_pressed() {
  const Kind k = kind();
  switch (k) {
    case Kind::None:
      return;
    case Kind::DoubleCoins:
    case Kind::FreeCoins:
    case Kind::MedicKit:
    case Kind::AirStrike:
      // These kinds disappear at the press, before the outcome of the video is known. The unlock
      // kinds take the default branch and stay up.
      OffMe();
      break;
    case Kind::GetAmmo:
      set_panel(PanelToOffAfterAd_GetAmmo, false);
      break;
    default:
      break;
  }
  AdManager* manager = manager_of(Ads_Obj);
  if (!manager) return;
  manager->DoubleCoinsButtonObj = &game_object();
  manager->ShowRewardVideoAd_NotEnoughCoins();
}

void reward_video_interface::grant_free_coins() {
  set_panel(panel_to_enable_for_reward, true);
  // The amount is drawn once and used for both the label and the balance, so the two agree. With
  // random coins on and a range of 0 to 10, it is 0 to 9.
  const int amount =
      random_coins_or_not ? world().ads_random().range(random_range_start, random_range_end) : how_much_coins_to_give;
  if (platform::Text* label = coins_text.get()) label->text = std::to_string(amount);
  prefs().set_int("total_coins", saturating_add(prefs().get_int("total_coins", 0), amount));
}

void reward_video_interface::VideoAdCompleted() {
  switch (kind()) {
    case Kind::DoubleCoins:
      // The interface is looked up at payout, replacing whatever the field held. The coins are
      // added by InGameGUI, and without one nothing is paid.
      ingameGUI_script = world().find_object_of_type<InGameGUI>();
      if (InGameGUI* gui = ingameGUI_script.get()) gui->reward_video_add_coins();
      OffMe();
      return;
    case Kind::FreeCoins:
      grant_free_coins();
      return;
    case Kind::UnlockLevel:
      prefs().set_int("levels_unlocked", saturating_add(prefs().get_int("levels_unlocked", 0), 1));
      set_panel(panel_to_enable_for_reward, true);
      set_panel(LevelSelection, false);
      return;
    case Kind::UnlockWeapon: {
      const std::string key = video_count_key();
      const int watched = saturating_add(prefs().get_int(key, 0), 1);
      // With HowManyAds 3 and a stored count of 1, this video stores 2 and unlocks nothing; the
      // next makes 3 and takes the unlock branch. The count is not reset afterwards.
      if (watched >= HowManyAds) {
        // The count, the unlock and the equip land together or not at all.
        prefs()
            .batch()
            .set_int(key, watched)
            .set_int("weapons_unlocked_" + std::to_string(num), 1)
            .set_int("weapon_sel_1", num)
            .commit();
        set_panel(panel_to_enable_for_reward, true);
        // The weapon screen is held as a plain Component, so its method is reached by name, with
        // the weapon number as the argument.
        if (platform::Component* screen = ScriptWeaponSelection.get()) world().call_method(screen, "BuyThisWeapon", num);
        if (platform::GameObject* panel = panel_to_enable_for_reward.get())
          if (auto* images = panel->get_component<RewardWeaponImages>()) images->WeaponToOn(num);
      } else {
        prefs().set_int(key, watched);
      }
      // The button hides first and then polls, so it stays away until a check finds another video
      // loaded. The order matters for any change that shows the button here, because OnMe would
      // cancel a check already scheduled.
      OffMe();
      repeat_check();
      return;
    }
    case Kind::GetAmmo:
    case Kind::None:
      return;
    case Kind::MedicKit:
      OffMe();
      prefs().set_int("medic_pack_count", saturating_add(prefs().get_int("medic_pack_count", 0), 1));
      repeat_check();
      return;
    case Kind::AirStrike:
      OffMe();
      prefs().set_int("air_strike_count", saturating_add(prefs().get_int("air_strike_count", 0), 1));
      repeat_check();
      return;
  }
}

void reward_video_interface::CompleteMethod(bool completed, const std::string& advertiser) {
  (void)advertiser;
  if (!completed) return;
  // Only the two coin kinds are paid by this route; for the others a completed video reported here
  // changes nothing.
  if (kind() == Kind::DoubleCoins || kind() == Kind::FreeCoins) VideoAdCompleted();
}

void reward_video_interface::repeat_check() {
  // Cancelling first keeps a second reward from stacking another timer on a running one. The first
  // check comes after one second, not at once.
  cancel_invoke("visibility_check");
  invoke_repeating("visibility_check", 1.0f, 1.0f);
}

void reward_video_interface::OnMe() {
  // Once the button is visible there is nothing left to wait for, so showing it is what ends the
  // polling begun by repeat_check.
  cancel_invoke("visibility_check");
  if (auto* image = game_object().get_component<platform::Image>()) image->set_enabled(true);
  for (platform::GameObject* child : game_object().children()) child->set_active(true);
}

// Only the image and the direct children are switched off. The object itself stays active, so
// bringing the button back does not depend on on_enable running again.
void reward_video_interface::OffMe() {
  if (auto* image = game_object().get_component<platform::Image>()) image->set_enabled(false);
  for (platform::GameObject* child : game_object().children()) child->set_active(false);
}

// Closing only hides the panel; the reward was stored in the same call that opened it.
void reward_video_interface::panel_close_button() { set_panel(panel_to_enable_for_reward, false); }
void reward_video_interface::Weaponpanel_close_button() { set_panel(panel_to_enable_for_reward, false); }
void reward_video_interface::OffPanelIfAdGetAmmoNotAvailable() { set_panel(PanelToOffAfterAd_GetAmmo, false); }

void reward_video_interface::reflect(platform::Fields& f) {
  f("ifMedicKit", ifMedicKit);
  f("IfAirstrike", IfAirstrike);
  f("CalledFromWeaponNumber", CalledFromWeaponNumber);
  f("HowManyAds", HowManyAds);
  f("NumberText", NumberText);
  f("PanelForGetAmmo", PanelForGetAmmo);
  f("num", num);
  f("is_double_coins", is_double_coins);
  f("is_any_panel_to_enable", is_any_panel_to_enable);
  f("random_coins_or_not", random_coins_or_not);
  f("how_much_coins_to_give", how_much_coins_to_give);
  f("random_range_start", random_range_start);
  f("random_range_end", random_range_end);
  f("panel_to_enable_for_reward", panel_to_enable_for_reward);
  f("coins_text", coins_text);
  f("ingameGUI_script", ingameGUI_script);
  f("Ads_Obj", Ads_Obj);
  f("IsUnlockLevels", IsUnlockLevels);
  f("IsUnlockCarsOrWeapons", IsUnlockCarsOrWeapons);
  f("IsGetAmmoButton", IsGetAmmoButton);
  f("PanelToOffAfterAd_GetAmmo", PanelToOffAfterAd_GetAmmo);
  f("LevelSelection", LevelSelection);
  f("ScriptWeaponSelection", ScriptWeaponSelection);
}

void reward_video_interface::bind(platform::Methods& m) {
  m("double_coins_pressed", &reward_video_interface::double_coins_pressed);
  m("VideoAdCompleted", &reward_video_interface::VideoAdCompleted);
  m("OnMe", &reward_video_interface::OnMe);
  m("OffMe", &reward_video_interface::OffMe);
  m("panel_close_button", &reward_video_interface::panel_close_button);
  m("Weaponpanel_close_button", &reward_video_interface::Weaponpanel_close_button);
  m("OffPanelIfAdGetAmmoNotAvailable", &reward_video_interface::OffPanelIfAdGetAmmoNotAvailable);
  m("MakeEnemiesAllowAttack", &reward_video_interface::MakeEnemiesAllowAttack);
  // repeat_check and OnMe refer to this method by its string name, so a rename must reach those
  // calls as well.
  m("visibility_check", &reward_video_interface::visibility_check);
}
