#include "app/ad_watch.h"

#include "ads/ad_manager.h"
#include "ads/ostrel_ads.h"
#include "hud/reward_video_interface.h"
#include "platform/core/world.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "platform/services/simulated_ad_network.h"

namespace app {

using namespace platform;

void AnalyticsTap::custom_event(std::string_view name, const AnalyticsValues& values) {
  inner_.custom_event(name, values);
  sent_.push_back({std::string(name), values});
}

namespace {

// The reward button a completed rewarded video is about to pay, if any.
std::string reward_button_due(const std::string& placement) {
  World* w = World::current();
  GameObject* ads = w ? w->find_with_tag("ads_obj") : nullptr;
  auto* manager = ads ? ads->get_component<AdManager>() : nullptr;
  auto* network = ads ? ads->get_component<OstrelAds>() : nullptr;
  if (!manager || !network || placement != network->RewardVideoString) return {};
  GameObject* button = manager->DoubleCoinsButtonObj.get();
  return button && button->get_component<reward_video_interface>() ? button->name() : std::string();
}

}  // namespace

AdWatch::AdWatch(SimulatedAdNetwork& ads, AnalyticsTap* analytics) : analytics_(analytics) {
  heard_.reserve(8);
  start_ = ads.events.show_start.connect([this](const std::string& p) { heard(LevelEvent::AdShown, p); });
  complete_ = ads.events.show_complete.connect([this](const std::string& p, AdShowCompletion c) {
    if (c == AdShowCompletion::Completed) {
      heard(LevelEvent::AdCompleted, p);
      if (std::string button = reward_button_due(p); !button.empty()) {
        // Heard before the game pays: the balance now is the one before.
        heard(LevelEvent::RewardPaid, p, button);
        heard_.back().balance_before = services().prefs ? services().prefs->get_int("total_coins") : 0;
      }
    } else {
      heard(LevelEvent::AdSkipped, p, to_string(c));
    }
  });
  failure_ = ads.events.show_failure.connect([this](const std::string& p, AdShowError e, const std::string&) {
    heard(LevelEvent::AdFailed, p, to_string(e));
  });
}

void AdWatch::heard(LevelEvent::Kind kind, const std::string& placement, std::string detail) {
  heard_.push_back({kind, placement, std::move(detail)});
}

void AdWatch::observe(World& world, std::vector<LevelEvent>& out) {
  const double now = world.time().time;
  for (Heard& h : heard_) {
    LevelEvent e{h.kind, now, 0, 0, 0, h.placement, h.detail};
    // A paid reward shows in the balance it left.
    if (h.kind == LevelEvent::RewardPaid && services().prefs) {
      e.extra = services().prefs->get_int("total_coins");
      e.value = e.extra - h.balance_before;
    }
    out.push_back(std::move(e));
  }
  heard_.clear();
  if (!analytics_) return;
  for (AnalyticsTap::Sent& s : analytics_->sent()) {
    std::string values;
    for (const AnalyticsValue& v : s.values) values += " " + v.name + "=" + std::to_string(v.value);
    out.push_back({LevelEvent::Analytics, now, 0, 0, 0, s.name, values});
  }
  analytics_->sent().clear();
}

}  // namespace app
