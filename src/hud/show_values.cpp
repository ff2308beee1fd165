#include "hud/show_values.h"

#include <string>

#include "platform/core/log.h"
#include "state/prefs.h"

void show_values::awake() {
  coins_count = prefs().get_int("total_coins", 0);
  airstrike = prefs().get_int("air_strike_count", 0);
  medic = prefs().get_int("medic_pack_count", 0);
  show();
}

void show_values::show() {
  int value = 0;
  switch (type) {
    case value_type::coins:
      value = coins_count = prefs().get_int("total_coins", 0);
      break;
    case value_type::stars:
      cal_stars();
      value = total_str;
      break;
    case value_type::medic:
      value = medic = prefs().get_int("medic_pack_count", 0);
      break;
    case value_type::airstrike:
      value = airstrike = prefs().get_int("air_strike_count", 0);
      break;
    default:
      platform::log_info("select your type");
      return;
  }
  if (platform::Text* label = text.get()) label->text = std::to_string(value);
}

// Positions 1 to 30 of each string hold one level's stars. A string cut
// short (an old or damaged save) counts only the positions it has.
void show_values::cal_stars() {
  int sum = 0;
  for (const char* key : {"stars_value1", "stars_value2", "stars_value3"}) {
    const std::string s = prefs().get_string(key);
    for (size_t i = 1; i <= 30 && i < s.size(); ++i) sum += s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1;
  }
  total_str = sum;
}

void show_values::reflect(platform::Fields& f) {
  // "type" in a component entry names the class, so the field goes by value_type.
  f("value_type", type);
  f("coins_count", coins_count);
  f("medic", medic);
  f("airstrike", airstrike);
  f("text", text);
  f("total_str", total_str);
}

void show_values::bind(platform::Methods& m) {
  m("show", &show_values::show);
  m("cal_stars", &show_values::cal_stars);
}
