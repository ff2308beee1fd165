// The bot in the boot scene: it answers the consent dialog with yes, by the
// button's rectangle, then waits out the loading bar (nothing to press).
#include "app/autoplay_bot.h"

namespace app {

void AutoplayBot::act_boot(platform::World& world, const LevelWatch& watch) {
  if (watch.consent_asked()) tap_button(world, "YesButton");
}

}  // namespace app
