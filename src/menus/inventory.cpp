/*
 * Runs one upgradable weapon statistic: the stored step drives the bar, the percentage, the tier
 * picture and the next price. awake settles the step limits and prices and makes sure the step's
 * key exists before the first redraw. A press reads the step again, pays for the next one and,
 * when it is bought, redraws the row, plays a timed effect and asks for the coin total to be shown
 * again. The step lives in prefs under weapon_name, so fill_bar needs that name to be built first.
 */
#include "menus/inventory.h"

#include <algorithm>

#include "menus/economy_catalogue.h"
#include "menus/menu_sound.h"
#include "platform/core/log.h"
#include "platform/ui/animator.h"
#include "platform/ui_text/localized_text.h"
#include "state/by_name.h"
#include "state/prefs.h"
#include "state/purchase.h"

using platform::GameObject;

namespace {
void set_shown(const platform::Ref<GameObject>& obj, bool on) {
  if (GameObject* o = obj.get()) o->set_active(on);
}
}  // namespace

void inventory::awake() {
  // The catalogue's limits must be in place before set_player_prefs, which stores initial_value as
  // the step of a row that has no key yet.
  if (const UpgradeTable* t = economy_catalogue().upgrade(weapon_number, inventory_name)) {
    initial_value = t->initial_value;
    final_value = t->final_value;
    upgrade_prices = t->prices;
  }
  set_player_prefs();
}

void inventory::set_player_prefs() {
  weapon_name = "weapon_" + std::to_string(weapon_number) + "_" + inventory_name;
  if (!prefs().has_key(weapon_name)) prefs().set_int(weapon_name, initial_value);
}

// The step is the index itself: from step 1 the next price is upgrade_prices[2], and a list of two
// prices gives -1 there.
int inventory::price_of(int step) const {
  return step >= 0 && step < static_cast<int>(upgrade_prices.size()) ? upgrade_prices[step] : -1;
}

void inventory::fill_bar() {
  const int v = prefs().get_int(weapon_name);
  // Five steps fill the bar.
  if (platform::Image* bar = bar_image.get()) bar->set_fill_amount(v * 0.2f);
  if (platform::Text* percent = TextForPercent.get()) percent->text = std::to_string(std::clamp(v, 0, 5) * 20);
  for (const auto& tier : MyUpgradeObjs) set_shown(tier, false);
  if (inventory_name == "stability" && MyUpgradeObjs.size() > 1)
    if (GameObject* tier = MyUpgradeObjs[1].get(); tier && tier->parent())
      if (auto* anim = tier->parent()->get_component<platform::Animator>()) {
        anim->set_enabled(false);
        anim->set_enabled(true);
      }
  // r compares the step with the midpoint of the two limits. With limits 1 and 3 the midpoint is
  // 2, so steps 1, 2 and 3 give 0.5, 1 and 1.5, hence tiers 0, 1 and 2. When the limits add up to
  // an odd number no step lands on the midpoint and tier 1 is not chosen.
  const float r = static_cast<float>(v) / ((final_value + initial_value) * 0.5f);
  platform::log_info("  -----------    " + std::to_string(r));
  const int tier = r < 1 ? 0 : (r == 1 ? 1 : 2);
  prefs().set_int(weapon_name + "scope", tier);
  if (tier < static_cast<int>(MyUpgradeObjs.size())) set_shown(MyUpgradeObjs[tier], true);

  platform::Text* price_label = upgrade_price_text.get();
  if (v < final_value) {
    next_invent_no = v + 1;
    const int price = price_of(next_invent_no);
    if (price < 0)
      platform::log_warning("inventory " + weapon_name + ": no price for step " + std::to_string(next_invent_no) +
                            "; it cannot be bought");
    if (price_label) price_label->text = price < 0 ? std::string() : std::to_string(price);
    return;
  }
  set_shown(upgrade_btn, false);
  next_invent_no = v;
  // The LocalizedText added below marks the label as done, so later redraws of a full row skip
  // this block.
  if (price_label && !price_label->game_object().get_component<platform::LocalizedText>()) {
    price_label->text = "UPGRADED";
    price_label->game_object().add_component<platform::LocalizedText>();
    if (GameObject* parent = price_label->game_object().parent()) parent->set_active(false);
  }
}

// The step and the balance are read now, the price from the row's data.
void inventory::upgrade_pressed() {
  const int v = prefs().get_int(weapon_name);
  if (v >= final_value) return;  // fully upgraded
  const int price = price_of(v + 1);
  if (price < 0) return;  // logged by the redraw
  // The new step is handed over together with the price, so nothing here writes it; the redraw
  // after Bought reads the step from prefs again.
  switch (pay_coins(price, {{weapon_name, v + 1}})) {
    case PurchaseResult::ShortOfCoins:
      if (GameObject* nec = not_enough_coinobj.get()) {
        nec->set_active(true);
        world().send_message(nec, "set_prev_panel", &game_object(), false);
      }
      menu_sound(world(), "Click");
      return;
    case PurchaseResult::Bought:
      break;
    case PurchaseResult::BadPrice:
    case PurchaseResult::NotSaved:
      return;
  }
  play_effect();
  fill_bar();
  show_total_coins();
  menu_sound(world(), "PurchaseButton");
}

void inventory::play_effect() {
  GameObject* effect = UpgradePartical.get();
  if (!effect) return;
  // A hide still pending from an earlier purchase would cut the restarted effect short.
  if (effect_hide_) stop_routine(effect_hide_);
  effect->set_active(false);
  effect->set_active(true);
  // One child per kind of statistic.
  const size_t shown = inventory_name == "clipsize" ? 0 : inventory_name == "damage" ? 1 : 2;
  const auto& kids = effect->children();
  for (size_t i = 0; i < kids.size(); ++i) kids[i]->set_active(i == shown);
  effect_hide_ = start_routine(hide_effect_later());
}

// Real time: the effect goes away while the game is stopped too.
platform::Routine inventory::hide_effect_later() {
  co_await platform::wait_realtime(1.0f);
  // Cleared so that play_effect does not try to stop a routine that is already finishing.
  effect_hide_ = 0;
  set_shown(UpgradePartical, false);
}

void inventory::on_disable() {
  effect_hide_ = 0;  // the routine stops with the row
  // The pending hide can no longer do this once the row is disabled.
  set_shown(UpgradePartical, false);
}

void inventory::show_total_coins() { call_on_every(world(), "show_values", "show"); }

void inventory::reflect(platform::Fields& f) {
  f("TextForPercent", TextForPercent);
  f("inventory_name", inventory_name);
  f("weapon_number", weapon_number);
  f("initial_value", initial_value);
  f("final_value", final_value);
  f("upgrade_price_text", upgrade_price_text);
  f("upgrade_btn", upgrade_btn);
  f("not_enough_coinobj", not_enough_coinobj);
  f("bar_image", bar_image);
  f("upgrade_prices", upgrade_prices);
  f("weapon_name", weapon_name);
  f("next_invent_no", next_invent_no);
  f("MyUpgradeObjs", MyUpgradeObjs);
  f("UpgradePartical", UpgradePartical);
}

void inventory::bind(platform::Methods& m) {
  m("upgrade_pressed", &inventory::upgrade_pressed);
  m("fill_bar", &inventory::fill_bar);
  m("set_player_prefs", &inventory::set_player_prefs);
  m("show_total_coins", &inventory::show_total_coins);
}
