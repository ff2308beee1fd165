/*
 * Turns the state of the running scene into events by comparing it with what the previous call
 * saw. observe() is the entry point: a new scene id clears the per-scene state, then control goes
 * either to the main menu steps or to the level steps. In a level the order is fixed: the path is
 * generated, play starts, then panels, economy, gates, kills and the result are followed. The
 * flags announced_, started_ and ended_ hold that order and keep each stage to one report per
 * scene. Found objects are kept between calls and looked up again when the world's serials say
 * something changed.
 */
#include "app/level_watch.h"

#include <algorithm>

#include "hud/in_game_gui.h"
#include "level/game_starter.h"
#include "level/levels_info.h"
#include "level/middle_path_info.h"
#include "level/mob_player_movement.h"
#include "level/path_generator.h"
#include "level/quarn_object_pool.h"
#include "menus/main_menu_1.h"
#include "platform/services/application.h"
#include "menus/preloadingscene.h"
#include "platform/services/localization.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "scenes/game_scenes.h"
#include "state/game_data.h"
#include "state/game_manager.h"

namespace app {

using namespace platform;

// Clears what belongs to one scene. The language and the quit flag stay, as they concern the whole
// run. The tracked saved values stay too, but with economy_seen_ false the next read only takes
// them as a new baseline, so nothing is reported as bought across a scene change.
void LevelWatch::reset() {
  announced_ = started_ = ended_ = won_ = consent_dialog_up_ = false;
  weapon_ = upgrade_ = kills_ = death_effects_seen_ = 0;
  player_.reset();
  menu_seen_ = false;
  exit_question_.reset();
  for (bool& b : panel_up_) b = false;
  for (bool& up : level_panel_up_) up = false;
  economy_seen_ = false;
}

namespace {

// A pointer to member rather than an object, so the table can be constant and is applied to
// whichever menu the scene holds.
struct MenuPanel {
  Ref<GameObject> main_menu_1::*panel;
  const char* label;
};

// The main panel is left out: it comes back after every BACK.
constexpr MenuPanel kMenuPanelList[] = {
    {&main_menu_1::setting_menu_panel, "settings"},
    {&main_menu_1::ChapterSelection, "chapter selection"},
    {&main_menu_1::level_selection_panel, "level selection"},
    {&main_menu_1::languages_panel, "languages"},
    {&main_menu_1::want_to_rate, "rating question"},
    {&main_menu_1::rate_us_panel, "rate us"},
    {&main_menu_1::WeaponStorePanel, "arsenal"},
    {&main_menu_1::StoreWeaponPanel, "store weapons"},
    {&main_menu_1::Weapon_Selection, "weapons"},
    {&main_menu_1::Weapon_Upgrade_panel, "weapon upgrade"},
    {&main_menu_1::store_panel, "store"},
    {&main_menu_1::nec_panel, "coins"},
    {&main_menu_1::reward_panel, "reward"},
    {&main_menu_1::MapSelection, "maps"},
};
// The exit question is found by name, not through the table, so it takes the slot after the last
// entry: 14 entries give index 14.
constexpr int kExitQuestion = static_cast<int>(std::size(kMenuPanelList));

}  // namespace

// Reports a panel when it goes from down to up between two calls; closing one only updates
// panel_up_.
void LevelWatch::observe_menu(World& world, std::vector<LevelEvent>& out) {
  // panel_up_ needs one slot per table entry plus the exit question. Growing the table past 15
  // entries stops the build here instead of writing past the array.
  static_assert(kExitQuestion < kMenuPanels);
  auto* menu = world.find_object_of_type<main_menu_1>();
  if (!menu) return;
  const double now = world.time().time;
  if (!menu_seen_)
    if (GameObject* main = menu->main_menu_panel.get(); main && main->parent())
      for (GameObject* c : main->parent()->children())
        if (c->name() == "ExitQuestion") exit_question_ = c->ref();
  for (int i = 0; i <= kExitQuestion; ++i) {
    GameObject* p = i < kExitQuestion ? (menu->*kMenuPanelList[i].panel).get() : exit_question_.get();
    // A panel that is switched on under a switched-off parent counts as down, since the player
    // cannot see it.
    const bool up = p && p->active_in_hierarchy();
    // What is up after the first frame the menu opened itself.
    if (up && !panel_up_[i] && menu_seen_)
      out.push_back({LevelEvent::PanelOpened, now, 0, 0, 0,
                     i < kExitQuestion ? kMenuPanelList[i].label : "exit question"});
    // Stored on the first pass too, so panels already up then become the baseline and are not
    // reported later.
    panel_up_[i] = up;
  }
  menu_seen_ = true;
}

// Works like observe_menu, but runs in every level frame, so the five panels are kept in
// panel_finds_ and searched for again only when something could have changed them.
void LevelWatch::observe_level_panels(World& world, double now, std::vector<LevelEvent>& out) {
  // On the in-game panel, so only found once the level has started.
  auto* gui = gui_.get(world);
  if (!gui) return;
  // The store and its coin panel sit beside the others on the level's canvas.
  GameObject* canvas = gui->game_object().parent();
  PanelFinds& f = panel_finds_;
  const Ref<GameObject>* own[3] = {&gui->pause_panel, &gui->setting_menu_panel, &gui->exit_panel};
  // The raw pointers kept here are good only for the same current world, the same scene and an
  // unchanged set of objects; any difference drops them all.
  const bool same_world = World::current() == &world && f.scene == world.active_scene_id() &&
                          f.objects == world.objects_serial();
  // The two panels found by name also depend on the canvas and its layout. An unwatched canvas
  // would not move the layout count, so it gets a new search every time.
  const bool kept = same_world && canvas && f.canvas == canvas && canvas->layout_watched() &&
                    f.layout == LayoutChanges::count() && !(f.store && f.store->destroyed()) &&
                    !(f.coins && f.coins->destroyed());
  if (!kept) {
    const bool refs_kept = same_world;
    f.canvas = canvas;
    f.layout = LayoutChanges::count();
    // A missing canvas or child leaves null, which the loop below reads as a closed panel.
    f.store = canvas ? canvas->find_child("StorePanel") : nullptr;
    f.coins = canvas ? canvas->find_child("CoinPanel") : nullptr;
    if (!refs_kept)
      for (Handle& h : f.refs) h = {};  // resolve again below
    f.scene = world.active_scene_id();
    f.objects = world.objects_serial();
  }
  // Each ref is resolved again when the gui's field points at another object. An empty ref never
  // counts as kept, so it is tried again on every call.
  for (int i = 0; i < 3; ++i)
    if (own[i]->handle() != f.refs[i] || f.refs[i].empty()) {
      f.refs[i] = own[i]->handle();
      f.resolved[i] = own[i]->get();
    }
  const GameObject* panels[kLevelPanels] = {f.resolved[0], f.resolved[1], f.resolved[2], f.store, f.coins};
  static constexpr const char* kLabels[kLevelPanels] = {"pause", "settings", "quit question", "store", "coins"};
  // The pause panel coming back from another panel was not opened.
  bool returning = false;
  // Has to be worked out before the loop below overwrites level_panel_up_. When settings closes
  // and pause comes back in the same frame, level_panel_up_[1] is still true here, so pause is not
  // reported a second time.
  for (int i = 1; i < kLevelPanels; ++i) returning |= level_panel_up_[i];
  for (int i = 0; i < kLevelPanels; ++i) {
    const GameObject* p = panels[i];
    const bool up = p && p->active_in_hierarchy();
    if (up && !level_panel_up_[i] && !(i == 0 && returning))
      out.push_back({LevelEvent::PanelOpened, now, 0, 0, 0, kLabels[i], {}});
    level_panel_up_[i] = up;
  }
}

namespace {
// Used both as the end of the saved key and as the name in the event: weapon 3 with "zoom" gives
// "weapon_3_zoom". Tracked keeps the bare pointer, which is fine for string literals because they
// live as long as the program.
constexpr const char* kStats[] = {"damage", "clipsize", "zoom", "stability"};
constexpr int kWeapons = 7;
}  // namespace

// A purchase is one batch: the balance falls in the frame the item arrives,
// so a change that comes with paid coins is a purchase, and one without is
// the game's own bookkeeping (first values, defaults, rewards). In a level
// only consumables are followed: bought in its store, or spent.
void LevelWatch::observe_economy(World& world, std::vector<LevelEvent>& out) {
  const PreferenceStore* prefs = services().prefs;
  if (!prefs) return;
  // Built once and kept across scenes: 7 owned, 1 equipped, 28 steps and 3 item entries make 39.
  // consumables_ holds indices into this list, so the list must not be reordered afterwards.
  if (tracked_.empty()) {
    for (int w = 1; w <= kWeapons; ++w) tracked_.push_back({Tracked::Owned, "weapons_unlocked_" + std::to_string(w), w});
    tracked_.push_back({Tracked::Equipped, "weapon_sel_1"});
    for (int w = 1; w <= kWeapons; ++w)
      for (const char* stat : kStats)
        tracked_.push_back({Tracked::Step, "weapon_" + std::to_string(w) + "_" + stat, w, stat});
    tracked_.push_back({Tracked::Medic, "medic_pack_count"});
    tracked_.push_back({Tracked::AirStrike, "air_strike_count"});
    tracked_.push_back({Tracked::Armour, "armour_equipped"});
    for (size_t i = 0; i < tracked_.size(); ++i)
      if (tracked_[i].what == Tracked::Medic || tracked_[i].what == Tracked::AirStrike) consumables_.push_back(i);
  }
  const bool in_menu = world.active_scene_name() == "main_menu";
  // Nothing written since the last look: every value is as last seen.
  const uint64_t writes = prefs->writes();
  // The scene kind is part of the test because the menu follows more keys than a level does. A
  // write count of 0 never allows the shortcut.
  if (economy_seen_ && writes != 0 && prefs == economy_store_ && writes == economy_writes_ &&
      in_menu == economy_in_menu_)
    return;
  economy_store_ = prefs;
  economy_writes_ = writes;
  economy_in_menu_ = in_menu;
  const double now = world.time().time;
  const int coins = prefs->get_int("total_coins");
  // Positive when the balance fell: 500 before and 380 now gives 120 paid. A gain gives a negative
  // number, which fails the paid > 0 tests below.
  const int paid = economy_seen_ ? last_coins_ - coins : 0;
  const size_t follow = in_menu ? tracked_.size() : consumables_.size();
  for (size_t i = 0; i < follow; ++i) {
    Tracked& t = tracked_[in_menu ? i : consumables_[i]];
    // The default of -1 tells a key never written apart from a stored 0, and the tests on was
    // below rely on that.
    const int v = prefs->get_int(t.key, -1);
    const int was = t.last;
    t.last = v;
    // The value has already been stored by now, so the first pass records everything and reports
    // nothing.
    if (!economy_seen_ || v == was) continue;
    const char* items = t.what == Tracked::Medic ? "medical kits" : "air strikes";
    switch (t.what) {
      case Tracked::Owned:
        // Without payment, only a change from a stored 0 counts as an unlock. A key that goes from
        // missing (-1) straight to 1 is a default being written and stays silent.
        if (v == 1 && paid > 0)
          out.push_back({LevelEvent::WeaponBought, now, 0, t.weapon, coins, {}, {}, paid});
        else if (v == 1 && was == 0)
          out.push_back({LevelEvent::WeaponUnlocked, now, 0, t.weapon});
        break;
      case Tracked::Equipped:
        if (was >= 0) out.push_back({LevelEvent::WeaponEquipped, now, 0, v});
        break;
      case Tracked::Step:
        // The event carries the weapon in value and the step reached in count.
        if (was >= 0 && v > was && paid > 0)
          out.push_back({LevelEvent::Upgraded, now, 0, t.weapon, coins, t.stat, {}, paid, v});
        break;
      case Tracked::Medic:
      case Tracked::AirStrike:
        // A missing key counts as owning none: going from -1 to 3 is 3 bought, not 4.
        if (v > was && paid > 0)
          out.push_back({LevelEvent::ItemsBought, now, 0, v, coins, items, {}, paid, v - std::max(was, 0)});
        else if (!in_menu && was >= 0 && v < was)
          out.push_back({LevelEvent::ItemUsed, now, 0, v, 0, t.what == Tracked::Medic ? "medical kit" : "air strike"});
        break;
      case Tracked::Armour:
        if (v == 1 && paid > 0) out.push_back({LevelEvent::ItemsBought, now, 0, 1, coins, "armour", {}, paid, 1});
        break;
    }
  }
  last_coins_ = coins;
  economy_seen_ = true;
}

// language_ survives scene changes, so a switch is noticed wherever it happens. The first call
// only records the language.
void LevelWatch::observe_language(double now, std::vector<LevelEvent>& out) {
  const Localization* languages = services().localization;
  if (!languages) return;
  const std::string& current = languages->current_language();
  if (language_seen_ && current != language_) out.push_back({LevelEvent::LanguageChanged, now, 0, 0, 0, current});
  if (!language_seen_ || current != language_) language_ = current;
  language_seen_ = true;
}

// Null until observe() has seen the level start and filled player_. For a world that is not the
// current one, the component is looked up on every call.
MobPlayerMovement* LevelWatch::player(World& world) const {
  // A freed object or component bumps the serial; a component destroyed but
  // not yet freed is passed over, as get_component does.
  if (move_serial_ != world.component_serial() || move_of_ != player_.handle() || World::current() != &world ||
      (move_ && move_->destroyed())) {
    GameObject* p = player_.get();
    move_ = p ? p->get_component<MobPlayerMovement>() : nullptr;
    move_serial_ = World::current() == &world ? world.component_serial() : 0;
    move_of_ = player_.handle();
  }
  return move_;
}

QuarnObjectPool* LevelWatch::pool(const World& world) {
  return pool_.get(QuarnObjectPool::instance, world);
}

// The answer is seen as the dialog going away with "PlayerConsent" stored; a
// dialog never shown (a later launch) was not asked.
void LevelWatch::observe_boot(World& world, double now, std::vector<LevelEvent>& out) {
  auto* boot = world.find_object_of_type<preloadingscene>();
  GameObject* dialog = boot ? boot->dialog.get() : nullptr;
  const bool up = dialog && dialog->active_in_hierarchy();
  // The dialog was up in the last call and is down now. If it went away without a stored answer,
  // nothing is reported.
  if (consent_dialog_up_ && !up) {
    const PreferenceStore* prefs = services().prefs;
    if (prefs && prefs->has_key("PlayerConsent"))
      out.push_back({LevelEvent::Consent, now, 0, prefs->get_int("PlayerConsent"), 0, {}, {}});
  }
  consent_dialog_up_ = up;
}

// Appends to out and never empties it; that is left to the caller.
void LevelWatch::observe(World& world, std::vector<LevelEvent>& out) {
  const double now = world.time().time;
  if (world.active_scene_id() != scene_id_) {
    scene_id_ = world.active_scene_id();
    reset();
    // Must come before scene_name_ is overwritten, because the event names the scene left as well
    // as the new one.
    out.push_back({LevelEvent::SceneChanged, now, 0, 0, 0, world.active_scene_name(), scene_name_});
    scene_name_ = world.active_scene_name();
  }
  if (!quit_seen_ && services().app && services().app->quit_requested()) {
    quit_seen_ = true;
    out.push_back({LevelEvent::Quit, now, 0, 0, 0});
  }
  observe_language(now, out);
  if (world.active_scene_name() == "main_menu") {
    observe_menu(world, out);
    observe_economy(world, out);
    return;
  }
  if (scene_name_ == scenes::kBootScene) observe_boot(world, now, out);
  const int level = GameManager::level_no;
  // A scene without a game_starter is not treated as a level, and none of the steps below apply to
  // it.
  auto* starter = starter_.get(world);
  if (!starter) return;

  if (!announced_) {
    auto* gen = world.find_object_of_type<PathGenerator>();
    GameObject* root = gen ? gen->MyPath.get() : nullptr;
    // announced_ stays false, so the check is repeated on the next call, and the start of play is
    // not looked for before the path exists.
    if (!root || root->children().empty()) return;  // not generated yet
    int middle = 0;
    for (GameObject* c : root->children())
      if (c->get_component<MiddlePathInfo>()) ++middle;
    announced_ = true;
    out.push_back({LevelEvent::Started, now, level, middle, 0});
  }

  // CanStartGame is static and can outlive the scene that set it, so this starter's own
  // once_called has to be set as well.
  if (!started_ && starter->once_called && game_starter::CanStartGame) {
    started_ = true;
    // The character the game switched on, not the saved number: a saved
    // weapon with no character falls back to another one.
    weapon_ = game_data::Instance()->ist_weapon_no();
    for (size_t i = 0; i < starter->Player.size(); ++i) {
      GameObject* c = starter->Player[i].get();
      if (c && c->active_self() && c->get_component<MobPlayerMovement>()) {
        weapon_ = static_cast<int>(i);
        // player() works from this ref. If no character matches, it stays empty, and neither gates
        // nor a result are reported for the level.
        player_ = starter->Player[i];
        break;
      }
    }
    out.push_back({LevelEvent::Weapon, now, level, weapon_, 0});
  }
  // Stands before the ended_ test, so panels and items are still followed once the level is won or
  // lost.
  if (started_) {
    observe_level_panels(world, now, out);
    observe_economy(world, out);
  }
  if (!started_ || ended_) return;

  MobPlayerMovement* move = player(world);
  // upgrade_ starts at 0, so a player who starts at 0 causes no event until the number changes.
  if (move && move->UpgradeNumber != upgrade_) {
    upgrade_ = move->UpgradeNumber;
    out.push_back({LevelEvent::Gate, now, level, upgrade_, 0});
  }

  // Every death hands out one death effect from its pool kind.
  if (QuarnObjectPool* pool = this->pool(world); pool && static_cast<int>(pool->objRegistry.size()) > kPoolDeathEffect) {
    const auto& kind = pool->objRegistry[kPoolDeathEffect];
    int size = static_cast<int>(kind.pooledObjs.size());
    if (size > 0) {
      int handed = kind.nextActive;
      // nextActive runs round a ring of size slots, so the difference is taken modulo size and
      // made non-negative. With size 10, 8 seen and nextActive now 1, (1 - 8) % 10 is -7, plus 10
      // is 3 new kills. This holds while fewer than size effects are handed out between two calls.
      int delta = ((handed - death_effects_seen_ % size) % size + size) % size;
      for (int i = 0; i < delta; ++i) out.push_back({LevelEvent::Kill, now, level, ++kills_, 0});
      death_effects_seen_ += delta;
    }
  }

  // The complete panel is asked first, so if both panels were up the level would count as won.
  if (move) {
    GameObject* complete = move->levelCompletePanel.get();
    GameObject* fail = move->LevelfailPanel.get();
    if (complete && complete->active_in_hierarchy()) {
      ended_ = won_ = true;
      int balance = services().prefs ? services().prefs->get_int("total_coins") : 0;
      out.push_back({LevelEvent::Won, now, level, MobPlayerMovement::MyCoinsGot, balance});
    } else if (fail && fail->active_in_hierarchy()) {
      ended_ = true;
      out.push_back({LevelEvent::Lost, now, level, 0, 0});
    }
    // Taken once, since later calls return at the ended_ test above. It is real time, unlike the
    // game time carried by the events.
    if (ended_) ended_realtime_ = world.time().realtime_since_startup();
  }
}

}  // namespace app
