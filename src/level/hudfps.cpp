/*
 * Averages the frame rate over updateInterval and writes it to the label, coloured by how low it
 * is. Outside development builds the label is switched off at start, and only the counting goes
 * on.
 */
#include "level/hudfps.h"

#include <cstdio>

#include "platform/services/application.h"
#include "platform/services/services.h"

bool HUDFPS::development_build() const {
  const platform::Application* app = platform::services().app;
  return app && app->is_development_build();
}

void HUDFPS::start() {
  if (!development_build())
    if (auto* label = game_object().get_component<platform::Text>()) label->set_enabled(false);
  timeleft = updateInterval;
}

void HUDFPS::update() {
  const platform::Time& t = world().time();
  // Frames with time stopped are left out; a zero delta_time would also divide by zero below.
  if (t.time_scale <= 0 || t.delta_time <= 0) return;
  timeleft -= t.delta_time;
  // Multiplying by the time scale gives the real rate: at scale 0.5, a delta_time of 0.01 counts
  // as 50 FPS, not 100.
  accum += t.time_scale / t.delta_time;
  ++frames;
  if (timeleft > 0) return;
  // At least one frame has been counted here, so the divisor is never 0.
  const double fps = accum / frames;
  if (development_build()) {
    if (auto* label = game_object().get_component<platform::Text>()) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.2f FPS", fps);
      label->text = buf;  // reuses the label's storage: no allocation per reading
      if (fps < 10)
        label->color = platform::Color{1, 0, 0, 1};
      else if (fps < 30)
        label->color = platform::Color{1, 0.9215686f, 0.0156863f, 1};
      else
        label->color = platform::Color{0, 1, 0, 1};
    }
  }
  timeleft = updateInterval;
  accum = 0;
  frames = 0;
}

void HUDFPS::reflect(platform::Fields& f) {
  // Doubles are kept as floats in scene data.
  float interval = static_cast<float>(updateInterval);
  // The copy is written back afterwards, so a value loaded through f reaches the field.
  f("updateInterval", interval);
  updateInterval = interval;
}
