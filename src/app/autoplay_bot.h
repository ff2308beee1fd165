#pragma once
// A bot that plays with a finger, as a player would: it taps the start
// button, holds the joystick and drags toward the nearest enemy ahead (or
// the upgrade gate), sidestepping hurdles, and after a result waits two
// seconds of real time on the panel before tapping NEXT (a win) or RETRY.
// Every fifth level it opens and closes the pause and settings panels. After
// every third win it watches the rewarded video of the double-coins button
// and answers the doubled notice; an interstitial, the network's or a house
// one, it closes as soon as its close button shows.
// In the menu it runs errands (bot_menu.cpp): after the first level it
// switches the language and back; from level 3 on it goes for the cheapest weapon it does
// not own (short of coins: the coin panel and back; else it buys and plays
// it); every other visit from level 5 it buys an upgrade or medical kits.
// Where no browser would come up (headless), the first errand also taps the
// house icon and the house banner, so the addresses they open are seen.
// Every third level it uses an air strike and a medical kit.
#include <string>
#include <utility>
#include <vector>

#include "app/bot_steering.h"
#include "app/level_watch.h"
#include "app/scene_lists.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

class LevelUnlockedHandler;
namespace platform {
class Touches;
}

namespace app {

class AdScreen;

class AutoplayBot {
 public:
  AutoplayBot();
  // Call before every frame: queues the finger for the next step.
  void act(platform::World& world, const LevelWatch& watch);
  // Call instead of act() while a video covers the game.
  void act_ad(platform::World& world, AdScreen& screen);
  // Still has something to do on the result panel (a reward on its way, a tap under way).
  bool busy() const { return reward_step_ != RewardStep::None || tap_release_in_ > 0; }
  int taps() const { return taps_; }
  // Off: no look into the pause and settings panels (benchmarks measure play).
  void set_panel_visits(bool on) { panel_visits_ = on; }
  // On: the house icon and banner are tapped once (their addresses reach no browser).
  void set_open_links(bool on) { open_links_ = on; }

 private:
  // The parts of each scene (bot_boot.cpp, bot_menu.cpp; the level here).
  void act_boot(platform::World& world, const LevelWatch& watch);
  void act_menu(platform::World& world, const LevelWatch& watch);
  void act_level(platform::World& world, const LevelWatch& watch, platform::Touches& touches);
  // A house interstitial over any scene: true while it is up.
  bool act_house(platform::World& world);
  // Taps the first active object of that name by its rectangle's centre.
  bool tap_button(platform::World& world, const char* object_name);
  bool tap_object(platform::World& world, platform::GameObject* o);
  // Taps the object at a path from a root ("Canvas/StorePanel/Card/BackButton").
  bool tap_path(platform::World& world, const std::string& path);
  // The menu's errands for this visit, chosen when the menu opens.
  void plan_errands(platform::World& world);
  // Presses at `from` and slides the finger to `to` over `frames` frames.
  void drag(platform::World& world, platform::Vec2 from, platform::Vec2 to, int frames);

  BotSteering steering_;
  KeptNamed house_{"HouseInterstitial"};  // looked for before every action
  std::vector<LevelUnlockedHandler*> level_buttons_;
  int scene_id_ = -1;
  // Headway watch: where and when the squad last moved on.
  float progress_z_ = -1e9f;
  double progress_time_ = 0;
  int progress_scene_ = -1;
  double unstuck_until_ = -1;
  float unstuck_drag_ = 0;
  bool finger_down_ = false;
  platform::Vec2 press_point_{};
  int tap_release_in_ = 0;  // frames until a tap lifts
  int drag_frames_ = 0;     // frames left of a drag
  platform::Vec2 drag_step_{};
  int cooldown_ = 0;        // frames before the next tap
  // Levels started, and the pause-and-settings visit of every fifth one.
  int levels_started_ = 0;
  int level_counted_scene_ = -1;
  int pause_visit_step_ = -1;  // next button of the visit; -1: none due
  bool panel_visits_ = true;
  bool open_links_ = false;
  double pause_visit_at_ = 0;
  int taps_ = 0;
  // Menu errands: the buttons still to tap, in order.
  std::vector<std::string> errand_;
  size_t errand_step_ = 0;
  int errand_misses_ = 0;
  int errand_scene_ = -1;
  bool language_switched_ = false;
  bool tried_short_ = false;
  bool video_unlock_tried_ = false;
  // The air strike and medical kit of every third level.
  int consumable_step_ = -1;
  double consumable_at_ = 0;
  // The double-coins reward of every third win.
  enum class RewardStep { None, Press, Watching };
  RewardStep reward_step_ = RewardStep::None;
  int wins_ = 0;
  int win_counted_scene_ = -1;
  double reward_pressed_at_ = 0;
};

}  // namespace app
