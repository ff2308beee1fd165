#pragma once
// The boot loading bar: fills over a fixed time once its panel is shown, and
// when full releases the level scene held back by the boot controller.
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class preloadingscene;

class fake_loading : public platform::Component {
  DM_COMPONENT(fake_loading)

  platform::Ref<platform::Text> PercentageText;
  float timeToLoad = 5.0f;  // seconds to fill; counts the elapsed time once the panel is up
  platform::Ref<platform::Image> buttonToLoad;
  bool canRun = true;
  float originalTime = 0;
  platform::Ref<preloadingscene> preloadingscene_script;

  void on_enable() override;
  void update() override;

  void AssignImage(platform::GameObject* loadImageFrom);

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
