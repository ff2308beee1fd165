#pragma once
// A level-sized test scene: a World made current, an in-memory preference
// store installed, every game static back at its launch value, and the log
// captured. Frames are stepped with a fixed frame time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "level/game_starter.h"
#include "level/infinite_object.h"
#include "level/mob_enemy_controller.h"
#include "level/quarn_object_pool.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "state/game_data.h"
#include "state/game_manager.h"
#include "state/game_manager1.h"

namespace test {

inline void reset_game_statics() { platform::reset_registered_statics(); }

struct GameFixture {
  static constexpr float kFrame = 1.0f / 60;

  platform::MemoryPreferenceStore prefs;
  platform::ScopedLogCapture log;
  platform::World world;  // after prefs and log: torn down first

  GameFixture() : saved_prefs_(platform::services().prefs) {
    platform::services().prefs = &prefs;
    reset_game_statics();
    world.make_current();
  }
  ~GameFixture() {
    reset_game_statics();
    platform::services().prefs = saved_prefs_;
  }

  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.step(dt);
  }
  // Steps whole frames until at least `s` seconds of real time have passed.
  void seconds(float s, float dt = kFrame) {
    const double end = world.time().unscaled_time + s - 1e-6;
    while (world.time().unscaled_time < end) world.step(dt);
  }
  // Some logged line holds `part`.
  bool log_has(std::string_view part) const {
    for (const auto& l : log.lines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  int warnings_and_errors() const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level != platform::LogLevel::Info ? 1 : 0;
    return n;
  }
  platform::GameObject* object(const char* name, platform::GameObject* parent = nullptr) {
    return world.create_object(name, parent);
  }
  platform::GameObject* tpl(const char* name) { return world.create_template(name); }

 private:
  platform::PreferenceStore* saved_prefs_;
};

}  // namespace test
