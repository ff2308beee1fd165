// The bot in the menu scene: it answers the language list of the first
// visit, runs the visit's errands (language, weapon, upgrade or medical
// kits), presses PLAY, opens the chapter that holds the level to play next
// and taps that level, dragging the row when the button is out of view.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/autoplay_bot.h"
#include "ads/ad_manager.h"
#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/economy_catalogue.h"
#include "menus/guns.h"
#include "menus/mission_sel_locking.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/scroll_view.h"

namespace app {

using namespace platform;

namespace {

bool up(const Ref<GameObject>& panel) {
  GameObject* p = panel.get();
  return p && p->active_in_hierarchy();
}

// The chapter entries are named Chapter1Button, Chapter2Button, ...
constexpr const char* kChapterButtons[] = {"Chapter1Button", "Chapter2Button", "Chapter3Button"};

constexpr const char* kStats[] = {"damage", "clipsize", "zoom", "stability"};
// An errand step not on screen is tried again this many times, then the errand is dropped.
constexpr int kErrandPatience = 5;
// A reward button hides while its video plays and comes back once the next
// one has loaded: this many frames of waiting for it, then the errand is dropped.
constexpr int kVideoPatience = 60 * 40;
// An errand step with this prefix is a reward button, tapped only while offered.
constexpr std::string_view kVideoStep = "video:";
// The videos that unlock a weapon (the cards' reward buttons ask for this many).
constexpr int kWeaponVideos = 3;

int stored(const char* key, int def) { return services().prefs ? services().prefs->get_int(key, def) : def; }
int stored(const std::string& key, int def) { return stored(key.c_str(), def); }

std::string tab_of(const std::string& category) {
  std::string t = category;
  if (!t.empty()) t[0] = static_cast<char>(t[0] - 'a' + 'A');
  return t + "Tab";
}

// Main panel -> arsenal -> the weapon's tab -> its tile: the weapon screen on its card.
void to_weapon_card(std::vector<std::string>& steps, const WeaponCard& w) {
  const std::string arsenal = "Canvas/WeaponStorePanel/Card/";
  std::string page = w.category;
  if (!page.empty()) page[0] = static_cast<char>(page[0] - 'a' + 'A');
  steps.push_back("Canvas/MainPanel/ArsenalButton");
  steps.push_back(arsenal + tab_of(w.category));
  steps.push_back(arsenal + "Pages/" + page + "/Tile" + std::to_string(w.number));
}

GameObject* at_path(World& world, std::string_view path) {
  const size_t slash = path.find('/');
  std::vector<GameObject*> roots;
  world.roots(roots);
  for (GameObject* r : roots)
    if (r->name() == path.substr(0, slash))
      return slash == std::string_view::npos ? r : r->find_child(std::string(path.substr(slash + 1)));
  return nullptr;
}

// A reward button on offer: shown, with its picture on.
bool offered(GameObject* o) {
  if (!o || !o->active_in_hierarchy()) return false;
  auto* im = o->get_component<Image>();
  return im && im->enabled();
}

bool rewarded_video_ready(World& world) {
  GameObject* ads = world.find_with_tag("ads_obj");
  auto* manager = ads ? ads->get_component<AdManager>() : nullptr;
  return manager && manager->IsRewardedVideiLoaded_NotEnoughCoins();
}

}  // namespace

bool AutoplayBot::tap_path(World& world, const std::string& path) {
  if (path.starts_with(kVideoStep)) {
    GameObject* button = at_path(world, std::string_view(path).substr(kVideoStep.size()));
    return offered(button) && tap_object(world, button);
  }
  return tap_object(world, at_path(world, path));
}

// Chosen once a visit, from the level reached and the coins at hand.
void AutoplayBot::plan_errands(World& world) {
  errand_.clear();
  errand_step_ = 0;
  errand_misses_ = 0;
  const int level = stored("levels_unlocked", 1);
  const int coins = stored("total_coins", 0);
  const EconomyCatalogue& shop = economy_catalogue();
  const std::string card = "Canvas/WeaponSelection/Cards/Card";

  if (!language_switched_ && level == 2) {
    // Once, after the first level: the settings' cycler one language on, and
    // back to English from the language pages.
    language_switched_ = true;
    const std::string settings = "Canvas/SettingsPanel/Card/";
    errand_ = {"Canvas/MainPanel/SettingsButton", settings + "LanguageRow/Next", settings + "LanguageButton",
               "Canvas/LanguagePages/Card/Page1/English", "Canvas/LanguagePages/Card/BackButton",
               settings + "BackButton"};
    if (open_links_) {
      // The game on the house icon, then the one on the house banner (up by now, after the poll).
      errand_.push_back("Canvas/MainPanel/HouseIcon");
      errand_.push_back("Canvas/HouseBanner/Strip");
    }
    return;
  }
  if (level < 3) return;

  // One weapon bought for a save is enough: then upgrades and kits.
  const WeaponCard* wanted = nullptr;
  bool bought_before = false;
  for (const WeaponCard& w : shop.weapons) {
    const bool owned = weapon_owned(w.number);
    bought_before |= owned && default_weapon_ownership(w.number) == 0;
    if (!owned && (!wanted || w.price < wanted->price)) wanted = &w;
  }
  if (wanted && !bought_before && (coins >= wanted->price || !tried_short_)) {
    to_weapon_card(errand_, *wanted);
    errand_.push_back(card + std::to_string(wanted->number) + "/Locked/BuyButton");
    if (coins < wanted->price) {
      // Short of coins: the coin panel, its OK, and back to the main panel.
      tried_short_ = true;
      errand_.push_back("Canvas/CoinPanel/Card/OkButton");
      errand_.push_back("Canvas/WeaponSelection/BackButton");
    } else {
      // Bought and equipped at once: on to the levels from the weapon screen.
      errand_.push_back("Canvas/WeaponSelection/PlayButton");
    }
    return;
  }
  // Once a weapon is bought, the next one is won by videos, once a save, on
  // a visit that finds a video ready.
  if (bought_before && wanted && !video_unlock_tried_ && level >= 4 && rewarded_video_ready(world)) {
    video_unlock_tried_ = true;
    const std::string key = std::to_string(wanted->number) + "VideoAds";
    const int watched = stored(key, 0);
    to_weapon_card(errand_, *wanted);
    for (int i = watched; i < kWeaponVideos; ++i)
      errand_.push_back(std::string(kVideoStep) + card + std::to_string(wanted->number) + "/Locked/VideoButton");
    errand_.push_back("Canvas/WeaponRewardPanel/Card/OkButton");
    errand_.push_back("Canvas/WeaponSelection/PlayButton");
    return;
  }
  if (level < 5 || level % 2 == 0) return;

  // An upgrade of the equipped weapon if one is affordable, else medical kits.
  const int equipped = std::max(1, stored("weapon_sel_1", 1));
  const WeaponCard* mine = shop.weapon(equipped);
  const char* best = nullptr;
  int best_price = 0;
  for (const char* stat : kStats) {
    const UpgradeTable* t = shop.upgrade(equipped, stat);
    if (!t) continue;
    const int next = stored("weapon_" + std::to_string(equipped) + "_" + stat, t->initial_value) + 1;
    if (next > t->final_value || next >= static_cast<int>(t->prices.size())) continue;
    const int price = t->prices[next];
    if (price <= coins && (!best || price < best_price)) {
      best = stat;
      best_price = price;
    }
  }
  if (best && mine) {
    to_weapon_card(errand_, *mine);
    errand_.push_back(card + std::to_string(equipped) + "/Unlocked/UpgradeButton");
    errand_.push_back("Canvas/WeaponUpgradePanel/Card/Weapon" + std::to_string(equipped) + "/Rows/" + best +
                      "/UpgradeButton");
    errand_.push_back("Canvas/WeaponUpgradePanel/Card/BackButton");
    errand_.push_back("Canvas/WeaponSelection/PlayButton");
    return;
  }
  const StoreItem* kits = shop.item("medkit_3");
  if (kits && coins >= kits->price) {
    errand_ = {"Canvas/MainPanel/StoreButton", "Canvas/StorePanel/Card/MedicPanel/Offer_medkit_3/BuyButton",
               "Canvas/StorePanel/Card/BackButton"};
  }
}

void AutoplayBot::act_menu(World& world, const LevelWatch&) {
  auto* menu = world.find_object_of_type<main_menu_1>();
  if (!menu) return;
  // Past the last button of the last chapter the level selection below
  // takes the last button shown (the level scene plays the level reached).
  const int per_chapter = std::max(1, mission_sel_locking::levels_in_mission);
  const int level = services().prefs ? std::max(1, services().prefs->get_int("levels_unlocked", 1)) : 1;

  if (up(menu->languages_panel)) {
    tap_button(world, "English");
    return;
  }
  if (errand_scene_ != scene_id_) {
    errand_scene_ = scene_id_;
    plan_errands(world);
  }
  if (errand_step_ < errand_.size()) {
    if (tap_path(world, errand_[errand_step_])) {
      ++errand_step_;
      errand_misses_ = 0;
    } else if (++errand_misses_ > (errand_[errand_step_].starts_with(kVideoStep) ? kVideoPatience : kErrandPatience)) {
      errand_.clear();  // something is not where it should be: on with the game
    }
    return;
  }
  if (up(menu->main_menu_panel)) {
    tap_button(world, "PlayButton");
    return;
  }
  if (up(menu->ChapterSelection)) {
    const int chapter = std::clamp((level - 1) / per_chapter, 0, static_cast<int>(std::size(kChapterButtons)) - 1);
    tap_button(world, kChapterButtons[chapter]);
    return;
  }
  if (!up(menu->level_selection_panel)) return;

  GameObject* button = nullptr;
  level_buttons_.clear();
  world.find_objects_of_type(level_buttons_);
  int last_level = 0;
  for (LevelUnlockedHandler* h : level_buttons_) {
    last_level = std::max(last_level, h->MyLevel);
    if (h->MyLevel == level && h->game_object().active_in_hierarchy()) button = &h->game_object();
  }
  // Past the last button every level is unlocked, and any of them plays the
  // level reached: the last one shown does.
  if (!button && level > last_level) {
    int shown_best = 0;
    for (LevelUnlockedHandler* h : level_buttons_)
      if (h->game_object().active_in_hierarchy() && h->MyLevel > shown_best) {
        shown_best = h->MyLevel;
        button = &h->game_object();
      }
  }
  if (!button) {
    // Not on this chapter's row: back to the chapters.
    tap_button(world, "BackButton");
    return;
  }
  auto* view = world.find_object_of_type<ScrollView>();
  auto* view_rect = view ? view->game_object().get_component<RectElement>() : nullptr;
  auto* button_rect = button->get_component<RectElement>();
  if (view_rect && button_rect) {
    const Rect shown = view_rect->screen_rect();
    const Vec2 at = button_rect->screen_rect().center();
    if (!shown.contains(at)) {
      // Slide the row so the button comes toward the middle, at most most of a view at a time.
      const Vec2 mid = shown.center();
      const float dx = std::clamp(mid.x - at.x, -shown.width * 0.8f, shown.width * 0.8f);
      drag(world, mid, {mid.x + dx, mid.y}, 12);
      return;
    }
  }
  tap_object(world, button);
}

}  // namespace app
