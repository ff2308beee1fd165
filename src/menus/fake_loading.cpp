/*
 * Fills a progress bar over a set time, tied to the clock and not to any real loading, then calls
 * now_start() on the boot script. Enabling moves the duration from timeToLoad to originalTime;
 * timeToLoad then counts the seconds gone by.
 */
#include "menus/fake_loading.h"

#include <algorithm>
#include <string>

#include "menus/preloadingscene.h"

void fake_loading::on_enable() {
  AssignImage(nullptr);
  originalTime = timeToLoad;
  timeToLoad = 0;
}

void fake_loading::update() {
  if (!canRun) return;
  timeToLoad += world().time().delta_time;
  // A bar set to take no time is full at once (rather than 0 / 0).
  const float fill = originalTime > 0 ? timeToLoad / originalTime : 1.0f;
  // A last frame may overshoot, so the share is capped. With 1.5 of 3 seconds gone it is 0.5,
  // shown as "50%"; fractions of a percent are cut off.
  const float shown = std::clamp(fill, 0.0f, 1.0f);
  if (platform::Image* bar = buttonToLoad.get()) bar->set_fill_amount(shown);
  if (platform::Text* label = PercentageText.get()) label->text = std::to_string(static_cast<int>(shown * 100)) + "%";
  if (timeToLoad > originalTime) {
    // Cleared before the call, so later updates return early and do not start the boot script
    // again.
    canRun = false;
    if (preloadingscene* boot = preloadingscene_script.get()) boot->now_start();
  }
}

void fake_loading::AssignImage(platform::GameObject*) {
  if (platform::Image* bar = buttonToLoad.get()) {
    bar->type = platform::ImageType::Filled;
    bar->set_fill_amount(0);
  }
  canRun = true;
}

void fake_loading::reflect(platform::Fields& f) {
  f("PercentageText", PercentageText);
  f("timeToLoad", timeToLoad);
  f("buttonToLoad", buttonToLoad);
  f("canRun", canRun);
  f("originalTime", originalTime);
  f("preloadingscene_script", preloadingscene_script);
}

void fake_loading::bind(platform::Methods& m) { m("AssignImage", &fake_loading::AssignImage); }
