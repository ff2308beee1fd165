#pragma once
// One statistic row of the upgrade screen: the step bar, the tier picture,
// the next step's price and the upgrade button. The row's steps and prices
// come from the weapon catalogue (weapon_number, inventory_name) when it
// lists them, else from the scene; the price label only shows them.
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class inventory : public platform::Component {
  DM_COMPONENT(inventory)

  platform::Ref<platform::Text> TextForPercent;
  std::string inventory_name;
  int weapon_number = 1;
  int initial_value = 1;
  int final_value = 3;
  platform::Ref<platform::Text> upgrade_price_text;
  platform::Ref<platform::GameObject> upgrade_btn;
  platform::Ref<platform::GameObject> not_enough_coinobj;
  platform::Ref<platform::Image> bar_image;
  std::vector<int> upgrade_prices;
  std::string weapon_name;
  int next_invent_no = 0;
  std::vector<platform::Ref<platform::GameObject>> MyUpgradeObjs;
  platform::Ref<platform::GameObject> UpgradePartical;

  void awake() override;
  void on_enable() override { fill_bar(); }
  void on_disable() override;

  void upgrade_pressed();
  void fill_bar();
  void set_player_prefs();
  void show_total_coins();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  // The price of reaching `step`; -1 when the row has none.
  int price_of(int step) const;
  void play_effect();
  platform::Routine hide_effect_later();

  platform::RoutineId effect_hide_ = 0;
};
