/*
 * Loads a scene in the background while a panel shows its progress, and releases it after a short
 * hold near the end. start_loading and start_loading_loaded both run load_scene, which keeps
 * activation off, updates the label once a frame and hides the banner on the way. Setting loaded
 * ends the progress loop and also lets a press on next count. A load that ends without a scene
 * change closes the panel again.
 */
#include "menus/loading_text.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ads/banner_handler_script.h"
#include "platform/core/log.h"
#include "state/ad_forward.h"

namespace {

constexpr int kHeldFrames = 15;  // frames at "90%" before the scene is released


}  // namespace

void loading_text::on_enable() { loaded = false; }

void loading_text::start() {
  show("0%");
  ads_obj = world().find_with_tag("ads_obj");
}

void loading_text::start_loading(const std::string& scene_name) { start_routine(load_scene(scene_name)); }

void loading_text::start_loading_loaded() { start_routine(load_scene(world().active_scene_name())); }

void loading_text::onlick_next_pressed() {
  if (loaded) next_pressed = true;
}

void loading_text::Hide_Banner() { call_ad_manager(ads_obj.get(), "HideBanner"); }

void loading_text::show(const char* text) {
  if (platform::Text* label = percentage_loaded.get()) label->text = text;
}

// The name is taken by value because the routine outlives the caller's string.
platform::Routine loading_text::load_scene(std::string scene_name) {
  co_await platform::next_frame();
  // Kept to tell a real switch from a failed load; names could not, since start_loading_loaded
  // loads the scene that is already active.
  const int scene_before = world().active_scene_id();
  std::shared_ptr<platform::AsyncLoad> load = world().load_scene_async(scene_name);
  load->allow_activation = false;

  char percent[16];
  while (!load->done && !loaded) {
    const float p = load->progress;
    // Progress is scaled so that 0.9 reads as 100: 0.45 gives 50, and anything above 0.9 stays at
    // 100.
    const float pct = std::clamp(p / 0.9f, 0.0f, 1.0f) * 100;
    // Formatted on the stack: a loading frame allocates nothing for its log lines.
    char line[64];
    std::snprintf(line, sizeof line, "Loading progress: %.7g%%", static_cast<double>(pct));
    platform::log_info(line);
    std::snprintf(line, sizeof line, "   Progress         %.7g", static_cast<double>(p));
    platform::log_info(line);
    std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(pct));
    show(percent);
    if (p >= 0.75f) {
      if (auto* banner = game_object().get_component<BannerHandlerScript>()) banner->CanDoCHeck = false;
      Hide_Banner();
    }
    // From 0.8 on, fixed texts replace the percentage written above in the same frame. With
    // counter starting at 0, fifteen frames show 90%, and the next one finds 15 > 14 and releases
    // the scene.
    if (p < 0.8f) {
      show(percent);
    } else if (counter > kHeldFrames - 1) {
      loaded = true;
      show("99%");
      if (platform::Image* bar = loading_bar.get()) bar->set_fill_amount(0.99f);
      load->allow_activation = true;
    } else {
      if (platform::Image* bar = loading_bar.get()) bar->set_fill_amount(0.9f);
      ++counter;
      show("90%");
    }
    co_await platform::next_frame();
  }

  // A scene that switched in has taken this panel with it; still being here
  // once the load is over means it never came. The player gets the scene
  // they were in back, and the panel can be asked again.
  while (!load->done) co_await platform::next_frame();
  if (world().active_scene_id() != scene_before) co_return;
  platform::log_error("Loading scene \"" + scene_name + "\" failed; staying in \"" + world().active_scene_name() +
                      "\"");
  // Lets the progress loop run again on the next request.
  loaded = false;
  game_object().set_active(false);
}

void loading_text::reflect(platform::Fields& f) {
  f("percentage_loaded", percentage_loaded);
  f("loading_bar", loading_bar);
  f("loaded", loaded);
  f("next_pressed", next_pressed);
  f("counter", counter);
  f("ads_obj", ads_obj);
}

void loading_text::bind(platform::Methods& m) {
  m("start_loading", &loading_text::start_loading);
  m("start_loading_loaded", &loading_text::start_loading_loaded);
  m("onlick_next_pressed", &loading_text::onlick_next_pressed);
  m("Hide_Banner", &loading_text::Hide_Banner);
}
