#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/ad_screen.h"
#include "ads/ostrel_ads.h"
#include "level/mob_player_movement.h"
#include "platform/input/touches.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_element.h"

namespace app {

using namespace platform;

namespace {
constexpr int kFinger = 0;
constexpr float kDrag = 60;        // screen pixels off the press point: full deflection
constexpr float kDeadband = 0.35f; // world units: close enough sideways
constexpr double kStuckAfter = 1.5;  // game seconds without headway
constexpr double kSlideFor = 1.0;
// Every fifth level, the first of a run included, the bot looks into the
// pause and settings panels, this many game seconds into the level.
constexpr int kPauseVisitEvery = 5;
constexpr double kPauseVisitAfter = 3.0;
// Every third level, the second of a run first, it uses an air strike and a
// medical kit this many game seconds in (after any pause visit).
constexpr int kConsumablesEvery = 3;
constexpr double kConsumablesAfter = 7.0;
// Room for the menu's level buttons, so the list never grows in play.
constexpr size_t kScratchReserve = 256;
// After every third win the bot watches a video for the doubled coins.
constexpr int kRewardEvery = 3;
// Pressed, but neither a video nor the doubled notice came: give up.
constexpr double kRewardPatience = 1.5;

// A reward button that can be pressed: shown, with its picture on.
bool usable(GameObject* o) {
  if (!o || !o->active_in_hierarchy()) return false;
  auto* im = o->get_component<Image>();
  return im && im->enabled();
}

// The video on the screen is the rewarded one: watched to the end, never closed.
bool rewarded_video_up(World& world, const std::string& placement) {
  GameObject* ads = world.find_with_tag("ads_obj");
  auto* network = ads ? ads->get_component<OstrelAds>() : nullptr;
  return network && placement == network->RewardVideoString;
}
}  // namespace

void AutoplayBot::act_ad(World& world, AdScreen& screen) {
  if (reward_step_ == RewardStep::Press) reward_step_ = RewardStep::Watching;
  if (rewarded_video_up(world, screen.placement())) return;
  // A tap on the close button's rectangle as soon as it shows.
  if (std::optional<Rect> close = screen.close_rect(); close && screen.press(close->center())) ++taps_;
}

AutoplayBot::AutoplayBot() {
  level_buttons_.reserve(kScratchReserve);
}

bool AutoplayBot::tap_button(World& world, const char* object_name) { return tap_object(world, world.find(object_name)); }

bool AutoplayBot::tap_object(World& world, GameObject* o) {
  if (!o || !o->active_in_hierarchy()) return false;
  auto* r = o->get_component<RectElement>();
  if (!r) return false;
  Vec2 p = r->screen_rect().center();
  Touches& t = Touches::of(world);
  t.press(kFinger, p);
  tap_release_in_ = 3;
  press_point_ = p;
  finger_down_ = true;
  cooldown_ = 30;
  ++taps_;
  return true;
}

void AutoplayBot::drag(World& world, Vec2 from, Vec2 to, int frames) {
  frames = std::max(1, frames);
  Touches::of(world).press(kFinger, from);
  press_point_ = from;
  finger_down_ = true;
  drag_frames_ = frames;
  drag_step_ = (to - from) / static_cast<float>(frames);
}

void AutoplayBot::act(World& world, const LevelWatch& watch) {
  Touches& t = Touches::of(world);
  if (world.active_scene_id() != scene_id_) {
    scene_id_ = world.active_scene_id();
    if (finger_down_) t.release(kFinger);
    finger_down_ = false;
    tap_release_in_ = 0;
    drag_frames_ = 0;
    cooldown_ = 20;
  }
  if (drag_frames_ > 0) {
    press_point_ = press_point_ + drag_step_;
    if (--drag_frames_ > 0) {
      t.move(kFinger, press_point_);
    } else {
      t.release(kFinger, press_point_);
      finger_down_ = false;
      cooldown_ = 30;
    }
    return;
  }
  if (tap_release_in_ > 0) {
    if (--tap_release_in_ == 0) {
      t.release(kFinger, press_point_);
      finger_down_ = false;
    }
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (act_house(world)) return;
  // Each scene has its own part of the bot.
  const std::string& scene = world.active_scene_name();
  if (scene == "boot") return act_boot(world, watch);
  if (scene == "main_menu") return act_menu(world, watch);
  act_level(world, watch, t);
}

bool AutoplayBot::act_house(World& world) {
  if (!house_.get(world)) return false;
  if (finger_down_) {
    // Off the joystick first.
    Touches::of(world).release(kFinger);
    finger_down_ = false;
    return true;
  }
  // The countdown sits over the close button until its time is up.
  if (!world.find("HouseCountdown")) tap_button(world, "HouseCloseButton");
  return true;
}

void AutoplayBot::act_level(World& world, const LevelWatch& watch, Touches& t) {
  if (watch.ended()) {
    if (finger_down_) {
      t.release(kFinger);
      finger_down_ = false;
    }
    if (watch.won() && win_counted_scene_ != scene_id_) {
      win_counted_scene_ = scene_id_;
      if (++wins_ % kRewardEvery == 0) reward_step_ = RewardStep::Press;
    }
    const double now = world.time().realtime_since_startup();
    if (now - watch.ended_realtime() < 2.0) return;
    // A rating prompt over the result is answered first, without leaving the game.
    if (tap_button(world, "RateNoButton")) return;
    if (tap_button(world, "DoubledOkButton")) {
      reward_step_ = RewardStep::None;
      return;
    }
    if (reward_step_ == RewardStep::Press) {
      if (reward_pressed_at_ <= watch.ended_realtime()) {
        GameObject* button = world.find("DoubleCoinsButton");
        if (usable(button)) {
          tap_object(world, button);
          reward_pressed_at_ = now;
          return;
        }
        reward_step_ = RewardStep::None;  // no video offered
      } else if (now - reward_pressed_at_ < kRewardPatience) {
        return;  // the video is on its way
      } else {
        reward_step_ = RewardStep::None;  // pressed, and nothing came
      }
    }
    // Back from the video (real time stood still under it): the doubled notice
    // comes with the reward, if one was paid.
    if (reward_step_ == RewardStep::Watching) {
      if (now - reward_pressed_at_ < kRewardPatience) return;
      reward_step_ = RewardStep::None;
    }
    if (!tap_button(world, "NextButton")) tap_button(world, "RetryButton");
    return;
  }
  if (!watch.level_running()) {
    tap_button(world, "StartButton");
    return;
  }
  if (level_counted_scene_ != scene_id_) {
    level_counted_scene_ = scene_id_;
    ++levels_started_;
    pause_visit_step_ = panel_visits_ && levels_started_ % kPauseVisitEvery == 1 ? 0 : -1;
    pause_visit_at_ = world.time().time + kPauseVisitAfter;
    consumable_step_ = levels_started_ % kConsumablesEvery == 2 ? 0 : -1;
    consumable_at_ = world.time().time + kConsumablesAfter;
  }
  if (pause_visit_step_ >= 0 && world.time().time >= pause_visit_at_) {
    if (finger_down_) {
      // Off the joystick before reaching for a button.
      t.release(kFinger);
      finger_down_ = false;
      return;
    }
    // Pause, settings, back, the store (a first level's coins are short of its
    // first item: the coin panel, OK), back, resume: each tap waits out the
    // bot's cooldown.
    static constexpr const char* kVisit[] = {"PauseButton", "SettingsButton", "SettingsBackButton", "StoreButton",
                                             "BuyButton",   "OkButton",       "BackButton",         "ResumeButton"};
    constexpr int kSteps = static_cast<int>(std::size(kVisit));
    // The coin panel's OK only when the coins were short; any other button
    // missing ends the visit.
    constexpr int kCoinPanelOk = 5;
    const bool tapped = tap_button(world, kVisit[pause_visit_step_]);
    if (!tapped && pause_visit_step_ != kCoinPanelOk)
      pause_visit_step_ = -1;
    else if (++pause_visit_step_ == kSteps)
      pause_visit_step_ = -1;
    return;
  }
  if (pause_visit_step_ < 0 && consumable_step_ >= 0 && world.time().time >= consumable_at_) {
    if (finger_down_) {
      t.release(kFinger);
      finger_down_ = false;
      return;
    }
    static constexpr const char* kUse[] = {"AirStrikeButton", "MedKitButton"};
    constexpr int kSteps = static_cast<int>(std::size(kUse));
    if (!tap_button(world, kUse[consumable_step_]) || ++consumable_step_ == kSteps) consumable_step_ = -1;
    return;
  }
  MobPlayerMovement* move = watch.player(world);
  if (!move) return;
  Vec3 me = move->transform().position();
  float dx = steering_.target(world, me) - me.x;
  if (!finger_down_) {
    press_point_ = {Screen::width() * 0.5f, Screen::height() * 0.25f};
    t.press(kFinger, press_point_);
    finger_down_ = true;
    return;
  }
  float drag = std::fabs(dx) < kDeadband ? 0 : (dx > 0 ? kDrag : -kDrag);

  // Pinned against something: no headway for a while means slide off sideways.
  const double now = world.time().time;
  if (me.z > progress_z_ + 0.5f || scene_id_ != progress_scene_) {
    progress_z_ = me.z;
    progress_time_ = now;
    progress_scene_ = scene_id_;
  } else if (now - progress_time_ > kStuckAfter) {
    unstuck_until_ = now + kSlideFor;
    unstuck_drag_ = me.x > 0 ? -kDrag : kDrag;  // toward the wider side
    progress_time_ = now;
  }
  if (now < unstuck_until_) drag = unstuck_drag_;
  t.move(kFinger, {press_point_.x + drag, press_point_.y});
}

}  // namespace app
