/*
 * Both checks can only deactivate the object; is_remove_button selects which condition applies
 * when it is shown.
 */
#include "ads/can_enable.h"

#include "ads/read_date.h"
#include "state/prefs.h"

void can_enable::check() {
  if (is_remove_button ? prefs().get_int("RemoveAds") == 1 : read_date::MyAdSettingValue == 0)
    game_object().set_active(false);
}

void can_enable::disable_obj() {
  if (prefs().get_int("RemoveAds") == 1) game_object().set_active(false);
}
