#pragma once
// Watches the ads from outside, for the transcript: every video the network
// shows, skips, completes or fails to show, every reward a completed video
// pays, and every analytics event the game sends. The network's outcomes are
// heard on its signals (connected before the game's ads object, so a
// completion is seen before the game pays and forgets the reward button);
// analytics events pass through AnalyticsTap on their way to the file.
// House interstitials are seen on the screen (their picture up or down), and
// every address the game hands to the system in the application's record.
#include <string>
#include <string_view>
#include <vector>

#include "app/level_watch.h"
#include "platform/core/signal.h"
#include "platform/services/analytics.h"

namespace platform {
class DesktopApplication;
class SimulatedAdNetwork;
class World;
}  // namespace platform

namespace app {

// Installed in place of the analytics service: forwards every call and keeps
// the events sent since the last take().
class AnalyticsTap : public platform::Analytics {
 public:
  explicit AnalyticsTap(platform::Analytics& inner) : inner_(inner) {}
  void custom_event(std::string_view name, const platform::AnalyticsValues& values) override;
  platform::ServiceTask initialize_game_services() override { return inner_.initialize_game_services(); }
  platform::ServiceTask check_required_consents() override { return inner_.check_required_consents(); }

  struct Sent {
    std::string name;
    platform::AnalyticsValues values;
  };
  std::vector<Sent>& sent() { return sent_; }

 private:
  platform::Analytics& inner_;
  std::vector<Sent> sent_;
};

class AdWatch {
 public:
  AdWatch(platform::SimulatedAdNetwork& ads, AnalyticsTap* analytics, const platform::DesktopApplication* app = nullptr);
  // Call after every frame; appends what happened in it.
  void observe(platform::World& world, std::vector<LevelEvent>& out);
  // A house interstitial was on the screen after the last frame.
  bool house_up() const { return house_up_; }

 private:
  struct Heard {
    LevelEvent::Kind kind;
    std::string placement;
    std::string detail;  // failure: the reason; paid: the reward button
    int balance_before = 0;  // paid: the coins before the reward
  };
  void heard(LevelEvent::Kind kind, const std::string& placement, std::string detail = {});
  void observe_house(platform::World& world, double now, std::vector<LevelEvent>& out);
  void observe_addresses(double now, std::vector<LevelEvent>& out);

  AnalyticsTap* analytics_;
  const platform::DesktopApplication* app_;
  size_t opened_seen_ = 0, refused_seen_ = 0;
  bool house_up_ = false;
  int house_scene_ = -1;
  const void* house_picture_ = nullptr;  // only compared: a new show over an open one changes it
  std::vector<Heard> heard_;
  platform::ScopedConnection start_, complete_, failure_;
};

}  // namespace app
