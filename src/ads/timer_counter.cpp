/*
 * Counts down from total_time on the real-time clock, then hides its own object. total_time has
 * two roles: the full length when the object is enabled, and the seconds left while it runs. That
 * is why it is put back to max_time on the way out, ready for the next on_enable.
 */
#include "ads/timer_counter.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/button.h"

namespace {
float clock_now(const platform::World& w) { return static_cast<float>(w.time().realtime_since_startup()); }
}  // namespace

// Our desktop builds are the game itself, never an editor preview, so the
// countdown always runs.
void timer_counter::on_enable() {
  // Must be saved before update starts overwriting total_time.
  max_time = total_time;
  init_time = clock_now(world());
  end_time = init_time + total_time;
  filling_image = game_object().get_component<platform::Image>();
  if (!game_object().get_component<platform::Button>()) game_object().add_component<platform::Button>();
}

void timer_counter::update() {
  if (total_time > 0) {
    // Recomputed from the fixed end time instead of summing frame times, so a long frame adds no
    // drift.
    total_time = end_time - clock_now(world());
    fill_the_bar();
    // Whole seconds, never below 0 in the frame that ends it.
    const long seconds = std::lround(std::fmod(std::fmax(total_time, 0.0f), 60.0f));
    if (platform::Text* t = counter_text.get()) {
      std::snprintf(shown_, sizeof shown_, "%ld", seconds);
      if (t->text != shown_) t->text = shown_;
    }
    return;
  }
  // Reached one update after the time ran out, so the frame before it still showed an empty bar
  // and 0.
  game_object().set_active(false);
  total_time = max_time;
}

void timer_counter::fill_the_bar() {
  // The test on max_time avoids dividing by zero. With 2 of 5 seconds left the fill is 0.4.
  if (platform::Image* i = filling_image.get(); i && max_time > 0) i->set_fill_amount(total_time / max_time);
}

void timer_counter::reflect(platform::Fields& f) {
  f("total_time", total_time);
  f("end_time", end_time);
  f("init_time", init_time);
  f("filling_image", filling_image);
  f("counter_text", counter_text);
  f("max_time", max_time);
}

void timer_counter::bind(platform::Methods& m) { m("fill_the_bar", &timer_counter::fill_the_bar); }
