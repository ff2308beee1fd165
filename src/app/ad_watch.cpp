/*
 * Collects what the ads did during a frame and appends it to the transcript as LevelEvents.
 * Network signals can arrive at any point in the frame, so they are queued in heard_ and written
 * out by observe, which also drains the analytics tap. House interstitials and opened addresses
 * send no signal here; they are found by comparing the current state with what the previous call
 * remembered.
 */
#include "app/ad_watch.h"

#include "ads/ad_manager.h"
#include "ads/custom_interstitial.h"
#include "ads/ostrel_ads.h"
#include "hud/reward_video_interface.h"
#include "platform/core/world.h"
#include "platform/services/application.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "platform/services/simulated_ad_network.h"

namespace app {

using namespace platform;

// The name is copied into a string because the entry is kept until observe reads it, after the
// caller's view may have ended.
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
  // An empty result means no reward is due; a completed video of another placement ends here.
  if (!manager || !network || placement != network->RewardVideoString) return {};
  GameObject* button = manager->DoubleCoinsButtonObj.get();
  auto* reward = button ? button->get_component<reward_video_interface>() : nullptr;
  if (!reward) return {};
  if (!reward->IsUnlockCarsOrWeapons || !services().prefs) return button->name();
  // A weapon's videos: which one of how many this is.
  const int watched = services().prefs->get_int(reward->video_count_key(), 0) + 1;
  // The stored count does not include the video just completed, hence the + 1 above: 2 stored with
  // HowManyAds 5 reads "video 3/5".
  return button->name() + " (weapon " + std::to_string(reward->num) + ", video " + std::to_string(watched) + "/" +
         std::to_string(reward->HowManyAds) + ")";
}

// A refused address may hold anything: control bytes are shown escaped.
std::string shown_address(const std::string& url) {
  std::string out;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative
  // values below 0x20. A newline becomes \x0A, while an accented letter passes unchanged.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

AdWatch::AdWatch(SimulatedAdNetwork& ads, AnalyticsTap* analytics, const DesktopApplication* app)
    : analytics_(analytics), app_(app) {
  heard_.reserve(8);
  start_ = ads.events.show_start.connect([this](const std::string& p) { heard(LevelEvent::AdShown, p); });
  complete_ = ads.events.show_complete.connect([this](const std::string& p, AdShowCompletion c) {
    if (c == AdShowCompletion::Completed) {
      // A completion that pays leaves two entries, AdCompleted and then RewardPaid.
      heard(LevelEvent::AdCompleted, p);
      if (std::string button = reward_button_due(p); !button.empty()) {
        // Heard before the game pays: the balance now is the one before.
        heard(LevelEvent::RewardPaid, p, button);
        // back() is the RewardPaid entry queued on the line before, so nothing may be queued in
        // between.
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

// No time is stored; observe stamps the queued entries with the time of the frame it runs in.
void AdWatch::heard(LevelEvent::Kind kind, const std::string& placement, std::string detail) {
  heard_.push_back({kind, placement, std::move(detail)});
}

void AdWatch::observe(World& world, std::vector<LevelEvent>& out) {
  // Read once, so everything reported by this call carries the same time.
  const double now = world.time().time;
  for (Heard& h : heard_) {
    LevelEvent e{h.kind, now, 0, 0, 0, h.placement, h.detail};
    // A paid reward shows in the balance it left.
    if (h.kind == LevelEvent::RewardPaid && services().prefs) {
      // extra is the balance now and value the change since the completion was heard: 500 before
      // and 700 now give 700 and 200. This relies on observe running after the game has paid.
      e.extra = services().prefs->get_int("total_coins");
      e.value = e.extra - h.balance_before;
    }
    out.push_back(std::move(e));
  }
  heard_.clear();
  observe_house(world, now, out);
  observe_addresses(now, out);
  // Without a tap there are no analytics to report, but the events above have already been
  // appended.
  if (!analytics_) return;
  for (AnalyticsTap::Sent& s : analytics_->sent()) {
    std::string values;
    for (const AnalyticsValue& v : s.values) values += " " + v.name + "=" + std::to_string(v.value);
    out.push_back({LevelEvent::Analytics, now, 0, 0, 0, s.name, values});
  }
  // Emptied through the tap's own vector, or the next frame would report the same events again.
  analytics_->sent().clear();
}

// Turns the picture's up or down state into opening and closing events by comparing it with
// house_up_, house_scene_ and house_picture_ from the previous call. If a picture is up both
// before and after a scene change, HouseClosed is written first and HouseShown second, so the
// transcript keeps them as two showings.
void AdWatch::observe_house(World& world, double now, std::vector<LevelEvent>& out) {
  auto* house = world.find_object_of_type<Custom_Interstitial>();
  RawImage* picture = house ? house->inst_bg.get() : nullptr;
  const bool up = picture && picture->game_object().active_in_hierarchy();
  // Null while the picture is down.
  const void* shown = up ? picture->texture.get() : nullptr;
  const bool new_scene = world.active_scene_id() != house_scene_;
  house_scene_ = world.active_scene_id();
  if (house_up_ && (!up || new_scene))
    out.push_back({LevelEvent::HouseClosed, now, 0, 0, 0, {}, new_scene ? "the scene changed" : ""});
  // Shown, or shown again while open (a second request draws another picture).
  if (up && (!house_up_ || new_scene || shown != house_picture_))
    out.push_back({LevelEvent::HouseShown, now, 0, 0, 0, house->SelectedLink});
  // Stored last, since both tests above need the previous frame's values.
  house_up_ = up;
  house_picture_ = shown;
}

void AdWatch::observe_addresses(double now, std::vector<LevelEvent>& out) {
  if (!app_) return;
  const std::vector<std::string>& opened = app_->opened_addresses();
  // opened_seen_ counts the entries already reported. With 3 seen and 5 recorded, entries 3 and 4
  // are written and the count ends at 5.
  for (; opened_seen_ < opened.size(); ++opened_seen_)
    out.push_back({LevelEvent::LinkOpened, now, 0, 0, 0, shown_address(opened[opened_seen_]),
                   app_->launches_browser() ? "" : "no browser: logged only"});
  // Refusals have their own count. The reason is worked out from the raw address, while the
  // transcript gets the escaped one.
  const std::vector<std::string>& refused = app_->refused_addresses();
  for (; refused_seen_ < refused.size(); ++refused_seen_)
    out.push_back({LevelEvent::LinkRefused, now, 0, 0, 0, shown_address(refused[refused_seen_]),
                   open_address_error(refused[refused_seen_])});
}

}  // namespace app
