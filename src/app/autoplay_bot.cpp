#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/ad_screen.h"
#include "ads/ostrel_ads.h"
#include "level/middle_path_info.h"
#include "level/mob_player_movement.h"
#include "level/player_upgrades.h"
#include "platform/input/touches.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_element.h"

namespace app {

using namespace platform;

namespace {
constexpr int kFinger = 0;
constexpr float kDrag = 60;        // screen pixels off the press point: full deflection
constexpr float kLookAhead = 26;   // world units ahead it cares about
constexpr float kDeadband = 0.35f; // world units: close enough sideways
constexpr float kHalfWidth = 4.2f; // how far from the middle it will steer
constexpr float kHurdleLookAhead = 6;
constexpr double kStuckAfter = 1.5;  // game seconds without headway
constexpr double kSlideFor = 1.0;
constexpr float kClearance = 0.8f;  // the squad's half width and a little room
// Every fifth level, the first of a run included, the bot looks into the
// pause and settings panels, this many game seconds into the level.
constexpr int kPauseVisitEvery = 5;
constexpr double kPauseVisitAfter = 3.0;
// Every third level, the second of a run first, it uses an air strike and a
// medical kit this many game seconds in (after any pause visit).
constexpr int kConsumablesEvery = 3;
constexpr double kConsumablesAfter = 7.0;
// Room for a long level's enemies, gates, pieces and hurdles, so the lists
// never grow in the middle of play.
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
  blocked_.reserve(kScratchReserve);
  enemies_.reserve(kScratchReserve);
  gates_.reserve(kScratchReserve);
  pieces_.reserve(kScratchReserve);
  hurdles_.reserve(kScratchReserve);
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

float AutoplayBot::steer_target(World& world, const LevelWatch& watch, Vec3 me) const {
  (void)watch;
  // Nearest enemy ahead, else the upgrade gate ahead, else the middle.
  float best = 1e9f, target = 0;
  bool found = false;
  enemies_.clear();
  world.find_all_with_tag("Flesh", enemies_);
  for (GameObject* e : enemies_) {
    Vec3 p = e->transform().position();
    float dz = p.z - me.z;
    if (dz < 0.5f || dz > kLookAhead) continue;
    if (dz < best) {
      best = dz;
      target = p.x;
      found = true;
    }
  }
  gates_.clear();
  world.find_objects_of_type(gates_);
  const bool enemy_found = found;
  if (!found) {
    for (PlayerUpgrades* g : gates_) {
      if (g->MyType != UporDown::Upgrade) continue;
      Vec3 p = g->transform().position();
      float dz = p.z - me.z;
      if (dz < 0 || dz > kLookAhead || dz >= best) continue;
      best = dz;
      target = p.x;
      found = true;
    }
  }
  target = std::clamp(target, -kHalfWidth, kHalfWidth);

  // Keep out of the way of the hurdles just ahead: a wanted place inside a
  // blocked stretch moves to that stretch's nearer free edge.
  blocked_.clear();
  pieces_.clear();
  world.find_objects_of_type(pieces_);
  if (hurdles_scene_ != world.active_scene_id()) {
    hurdles_.clear();
    hurdles_scene_ = world.active_scene_id();
  }
  size_t seen = 0;
  for (MiddlePathInfo* piece : pieces_)
    for (const auto& ref : piece->MyHurdles) {
      GameObject* h = ref.get();
      if (!h || !h->active_in_hierarchy()) continue;
      if (seen == hurdles_.size()) hurdles_.emplace_back();
      HurdleLook& look = hurdles_[seen++];
      const uint64_t mark = h->transform().chain_changes();
      if (look.object != h || look.mark != mark)
        look = {h, mark, h->transform().position(), h->transform().lossy_scale()};
      const Vec3 p = look.position;
      const Vec3 size = look.size;
      float dz = p.z - me.z;
      if (dz < -std::fabs(size.z) || dz > kHurdleLookAhead) continue;
      float half = std::fabs(size.x) * 0.5f + kClearance;
      blocked_.push_back({p.x - half, p.x + half});
    }
  // Downgrade gates ahead are hurdles too, unless an enemy must be met there.
  for (PlayerUpgrades* g : gates_) {
    if (enemy_found) break;
    if (g->MyType != UporDown::Downgrade || !g->game_object().active_in_hierarchy()) continue;
    Vec3 p = g->transform().position();
    float dz = p.z - me.z;
    if (dz < 0 || dz > kHurdleLookAhead) continue;
    float half = std::fabs(g->transform().lossy_scale().x) * 0.5f + kClearance;
    blocked_.push_back({p.x - half, p.x + half});
  }
  for (int pass = 0; pass < 4; ++pass) {
    bool moved = false;
    for (const auto& [lo, hi] : blocked_) {
      if (target <= lo || target >= hi) continue;
      float left = lo - 0.05f, right = hi + 0.05f;
      bool left_ok = left >= -kHalfWidth, right_ok = right <= kHalfWidth;
      if (left_ok && (!right_ok || std::fabs(me.x - left) <= std::fabs(me.x - right)))
        target = left;
      else if (right_ok)
        target = right;
      moved = true;
    }
    if (!moved) break;
  }
  return target;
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
  act_level(world, watch);
}

bool AutoplayBot::act_house(World& world) {
  if (!world.find("HouseInterstitial")) return false;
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

void AutoplayBot::act_level(World& world, const LevelWatch& watch) {
  Touches& t = Touches::of(world);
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
  float dx = steer_target(world, watch, me) - me.x;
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
