#pragma once
// The house interstitial's countdown: a filled image emptying over the
// seconds left, with the seconds in a label. It runs on the real-time clock,
// so it goes on while the game stands still behind the interstitial.
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class timer_counter : public platform::Component {
  DM_COMPONENT(timer_counter)

  float total_time = 5;  // seconds left
  float end_time = 0;    // the real-time clock when it ends
  float init_time = 0;   // the real-time clock when it started
  platform::Ref<platform::Image> filling_image;  // the overlay's own image
  platform::Ref<platform::Text> counter_text;
  float max_time = 0;  // the full length

  void on_enable() override;
  void update() override;
  void on_disable() override { total_time = max_time; }
  void on_destroy() override { total_time = max_time; }

  void fill_the_bar();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  char shown_[16] = {};
};
