#pragma once
// Switches groups of objects on and off together with its own object, and
// at a level start shows only the equipped weapon's character.
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"

class ObjectsEnablingOrDisabling : public platform::Component {
  DM_COMPONENT(ObjectsEnablingOrDisabling)

  bool IsLevelStart = false;
  std::vector<platform::Ref<platform::GameObject>> MyChars;  // indexed by weapon number
  bool canvasChange = false;
  platform::Ref<platform::Canvas> _canvas;
  platform::Ref<platform::GameObject> EnableWithThis;
  platform::Ref<platform::GameObject> DisableWithThis;
  std::vector<platform::Ref<platform::GameObject>> EnableWithThisMultiple;
  std::vector<platform::Ref<platform::GameObject>> DisableWithThisMultiple;
  bool NeedOnDeactivate = false;

  void on_enable() override;
  void on_disable() override;

  void reflect(platform::Fields& f) override;
};
