#pragma once
// The running character: forward along the path at walkSpeed, sideways by the
// joystick's direction, upgraded and downgraded by gates, and the level won
// when it runs into the "Victory" object.
#include <memory>
#include <string_view>
#include <vector>

#include "level/input_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class LevelsInfo;
namespace platform {
class Rigidbody;
class Text;
}  // namespace platform

// What a gate does to the character.
enum class UporDown : int { Upgrade = 0, Downgrade = 1 };

class MobPlayerMovement : public platform::Component {
  DM_COMPONENT(MobPlayerMovement)

  platform::Ref<LevelsInfo> LevelScript;
  platform::Vec2 inputDirection{};  // only x steers
  platform::Ref<platform::Rigidbody> rb;
  float walkSpeed = 3;
  platform::Ref<platform::GameObject> levelCompletePanel;
  platform::Ref<platform::GameObject> LevelfailPanel;
  std::vector<platform::Ref<platform::GameObject>> MyFirstUpgrade;
  std::vector<platform::Ref<platform::GameObject>> MySecondUpgrade;
  int UpgradeNumber = 0;  // 0 base, 1 first set shown, 2 both sets
  bool CalledFail = false;
  platform::Ref<platform::GameObject> ads_obj;
  bool CalledComplete = false;
  std::vector<std::shared_ptr<platform::AudioClip>> VicSound;
  platform::Ref<platform::Text> game_end_total_coins;
  platform::Ref<platform::Text> game_end_enimies_killed_count;

  // Coins of the last won level; the coin doubling reads it.
  static inline int MyCoinsGot = 0;
  static void reset_statics() { MyCoinsGot = 0; }

  void on_enable() override;
  void on_disable() override;
  void start() override;
  void fixed_update() override;
  void on_collision_enter(platform::GameObject& other) override;

  void OnDirectionInputEvent(platform::Vec2 dir, bool doubleTapActive);
  void OnInputEvent(std::string_view action, BUTTONSTATE buttonState);

  void UpgradeMe();
  void DowngradeMe();
  void CallFail();
  void show_ad_without_date_checker(int Pr_InitType);
  void OnMeAccordingly() {}

  // After the win, in real time: the level-complete panel, the reward and the progress.
  platform::Routine CalledCompleteCor();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
