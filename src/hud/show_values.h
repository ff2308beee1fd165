#pragma once
// A label showing one stored value: the coin balance, the stars earned over
// all levels, or a consumable count. Whoever changes one of these asks every
// show_values in the scene to show() again.
#include "platform/core/world.h"
#include "platform/ui/text.h"

class show_values : public platform::Component {
  DM_COMPONENT(show_values)

  enum class value_type : int { coins = 0, stars = 1, medic = 2, airstrike = 3 };

  value_type type = value_type::coins;
  int coins_count = 0;
  int medic = 0;
  int airstrike = 0;
  platform::Ref<platform::Text> text;
  int total_str = 0;

  void awake() override;
  void start() override { show(); }
  void on_enable() override { show(); }

  void show();
  void cal_stars();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
