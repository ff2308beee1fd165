#pragma once
// On each level button: the level it starts and its two markers. The level
// selection's layout writes it; the menu reads MyLevel when it is pressed.
#include "platform/core/world.h"

namespace platform {
class Text;
}

class LevelUnlockedHandler : public platform::Component {
  DM_COMPONENT(LevelUnlockedHandler)

  int MyLevel = 0;
  platform::Ref<platform::Text> MyText;
  platform::Ref<platform::GameObject> Current;  // the next level to play
  platform::Ref<platform::GameObject> Open;     // an already played level

  void reflect(platform::Fields& f) override {
    f("MyLevel", MyLevel);
    f("MyText", MyText);
    f("Current", Current);
    f("Open", Open);
  }
};
