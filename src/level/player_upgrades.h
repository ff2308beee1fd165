#pragma once
// A gate on the path: the character passing through its trigger is upgraded
// or downgraded once, with a sound, and the gate goes away.
#include <memory>

#include "level/mob_player_movement.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/world.h"

class PlayerUpgrades : public platform::Component {
  DM_COMPONENT(PlayerUpgrades)

  std::shared_ptr<platform::AudioClip> UpgradeClip;
  std::shared_ptr<platform::AudioClip> DowngradeClip;
  UporDown MyType = UporDown::Upgrade;

  void on_trigger_enter(platform::GameObject& other) override;

  void reflect(platform::Fields& f) override;
};
