// The bot in the boot scene.
#include "app/autoplay_bot.h"

namespace app {

void AutoplayBot::act_boot(platform::World&, const LevelWatch&) {}

}  // namespace app
