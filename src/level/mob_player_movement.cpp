#include "level/mob_player_movement.h"

#include <string>

#include "audio/music_sound_on_off.h"
#include "level/game_starter.h"
#include "level/levels_info.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "state/ad_forward.h"
#include "state/prefs.h"
#include "platform/core/statics.h"

namespace {
constexpr int kLevelEndInterstitial = 4;  // INTERSTITIALTYPE LevelEndInterstitial

void set_all_active(const std::vector<platform::Ref<platform::GameObject>>& objects, bool on) {
  for (const auto& o : objects)
    if (platform::GameObject* g = o.get()) g->set_active(on);
}
}  // namespace

void MobPlayerMovement::on_enable() {
  rb = game_object().get_component<platform::Rigidbody>();
  InputManager::onDirectionInputEvent.connect<&MobPlayerMovement::OnDirectionInputEvent>(this);
  InputManager::onInputEvent.connect<&MobPlayerMovement::OnInputEvent>(this);
}

void MobPlayerMovement::on_disable() {
  InputManager::onDirectionInputEvent.disconnect<&MobPlayerMovement::OnDirectionInputEvent>(this);
  InputManager::onInputEvent.disconnect<&MobPlayerMovement::OnInputEvent>(this);
}

void MobPlayerMovement::start() { ads_obj = world().find_with_tag("ads_obj"); }

void MobPlayerMovement::fixed_update() {
  if (!game_starter::CanStartGame) return;
  platform::Rigidbody* body = rb.get();
  if (!body) return;
  const platform::Time& t = world().time();
  const float dt = t.delta_time;  // the step length inside a physics step
  // Straight along +z, the way the path runs, whatever way the character faces.
  body->move_position(body->position() + platform::Vec3{0, 0, 1} * dt * walkSpeed);
  // The sideways speed scales with the step length: 4.2 units/s at full
  // deflection, a 0.02 s step and walkSpeed 3.
  const float fall = body->velocity().y + world().system<platform::PhysicsSystem>().gravity().y * t.fixed_delta_time;
  body->set_velocity({inputDirection.x * dt * walkSpeed * 70, fall, walkSpeed * dt});
}

void MobPlayerMovement::OnDirectionInputEvent(platform::Vec2 dir, bool) { inputDirection = dir; }

void MobPlayerMovement::OnInputEvent(std::string_view, BUTTONSTATE) {}

void MobPlayerMovement::UpgradeMe() {
  if (UpgradeNumber > 1) return;
  if (UpgradeNumber == 1)
    set_all_active(MySecondUpgrade, true);
  else
    set_all_active(MyFirstUpgrade, true);
  ++UpgradeNumber;
}

// Mirrors UpgradeMe: each step down hides the set that step up showed, and
// the base character (0) is the floor, so an upgrade after any number of
// downgrades shows the first set again.
void MobPlayerMovement::DowngradeMe() {
  if (UpgradeNumber > 1) {
    set_all_active(MySecondUpgrade, false);
    UpgradeNumber = 1;
  } else if (UpgradeNumber == 1) {
    set_all_active(MyFirstUpgrade, false);
    UpgradeNumber = 0;
  }
}

void MobPlayerMovement::CallFail() {
  if (CalledFail) return;
  CalledFail = true;
  show_ad_without_date_checker(kLevelEndInterstitial);
}

void MobPlayerMovement::show_ad_without_date_checker(int Pr_InitType) {
  request_interstitial(ads_obj.get(), Pr_InitType, false);
}

void MobPlayerMovement::on_collision_enter(platform::GameObject& other) {
  if (!other.compare_tag("Victory") || CalledComplete) return;
  CalledComplete = true;
  world().set_time_scale(0);

  // Stays until the scene unloads.
  platform::GameObject* sound = world().create_object("VictorySound");
  auto* source = sound->add_component<platform::AudioSource>();
  sound->add_component<music_sound_on_off>();  // follows "sound_value"
  if (!VicSound.empty()) source->play_one_shot(VicSound[world().random().range(0, static_cast<int>(VicSound.size()))]);

  start_routine(CalledCompleteCor());
}

platform::Routine MobPlayerMovement::CalledCompleteCor() {
  co_await platform::wait_realtime(1.5f);  // the game is stopped
  if (platform::GameObject* panel = levelCompletePanel.get()) panel->set_active(true);
  MyCoinsGot = world().random().range(50, 150);
  if (platform::Text* label = game_end_total_coins.get()) label->text = std::to_string(MyCoinsGot);
  const int killed = world().random().range(250, 550);
  if (platform::Text* label = game_end_enimies_killed_count.get()) label->text = std::to_string(killed);
  // Paid and unlocked together: a crash in between must not keep the coins
  // with the level still locked, or the replay would pay again.
  platform::PreferenceStore& store = prefs();
  store.batch()
      .set_int("total_coins", saturating_add(store.get_int("total_coins"), MyCoinsGot))
      .set_int("levels_unlocked", saturating_add(store.get_int("levels_unlocked"), 1))
      .commit();
  show_ad_without_date_checker(kLevelEndInterstitial);
}

void MobPlayerMovement::reflect(platform::Fields& f) {
  f("LevelScript", LevelScript);
  f("inputDirection", inputDirection);
  f("rb", rb);
  f("walkSpeed", walkSpeed, platform::FieldRange{0, 1000});
  f("levelCompletePanel", levelCompletePanel);
  f("LevelfailPanel", LevelfailPanel);
  f("MyFirstUpgrade", MyFirstUpgrade);
  f("MySecondUpgrade", MySecondUpgrade);
  f("UpgradeNumber", UpgradeNumber);
  f("CalledFail", CalledFail);
  f("ads_obj", ads_obj);
  f("CalledComplete", CalledComplete);
  f("VicSound", VicSound);
  f("game_end_total_coins", game_end_total_coins);
  f("game_end_enimies_killed_count", game_end_enimies_killed_count);
}

void MobPlayerMovement::bind(platform::Methods& m) {
  m("UpgradeMe", &MobPlayerMovement::UpgradeMe);
  m("DowngradeMe", &MobPlayerMovement::DowngradeMe);
  m("CallFail", &MobPlayerMovement::CallFail);
  m("show_ad_without_date_checker", &MobPlayerMovement::show_ad_without_date_checker);
  m("OnMeAccordingly", &MobPlayerMovement::OnMeAccordingly);
}

DM_STATICS(MobPlayerMovement)
