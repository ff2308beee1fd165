/*
 * Only ever switches its object off; nothing here turns it on.
 */
#include "ads/ad_label.h"

#include "ads/ad_checks.h"
#include "ads/read_date.h"

void AdLabel::hide_unless_ads_are_on() {
  if (!internet_reachable() || read_date::MyAdSettingValue <= 1) game_object().set_active(false);
}
