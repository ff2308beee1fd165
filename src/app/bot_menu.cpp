// The bot in the menu scene.
#include "app/autoplay_bot.h"

namespace app {

void AutoplayBot::act_menu(platform::World&, const LevelWatch&) {}

}  // namespace app
