#pragma once
// Says on the failure panel why the level was lost. An enemy reaching its
// mark is what ends a level, but what let it get there differs: the squad
// stood still behind a hurdle, or ran on without a single upgrade, or was
// simply caught. While the level runs this follows how the character moves
// forward; when the failure panel opens it sets the term of the panel's
// localized hint once.
#include <string>

#include "platform/core/world.h"
#include "platform/ui_text/localized_text.h"

class MobPlayerMovement;

class LevelFailReason : public platform::Component {
  DM_COMPONENT(LevelFailReason)

  platform::Ref<platform::GameObject> fail_panel;  // the level's failure panel
  platform::Ref<platform::LocalizedText> hint;     // its explanation
  // No forward gain of `progress_step` units for `stuck_seconds` of play
  // means the squad was held up by a hurdle.
  float stuck_seconds = 1.0f;
  float progress_step = 0.5f;

  static constexpr const char* kCaught = "FAIL_CAUGHT";
  static constexpr const char* kStuck = "FAIL_STUCK";
  static constexpr const char* kNoUpgrade = "FAIL_NO_UPGRADE";

  void update() override;
  // Why the level is lost, as a term; "" while it is not (yet).
  const std::string& reason() const { return reason_; }

  void reflect(platform::Fields& f) override;

 private:
  void follow(MobPlayerMovement& player);
  void decide(const MobPlayerMovement* player);

  platform::Ref<MobPlayerMovement> player_;
  bool tracking_ = false;
  float best_z_ = 0;
  float still_for_ = 0;  // game seconds since the last forward gain
  std::string reason_;
};
