#pragma once
// A rating button that turns into a more-games button once the player has
// declined to rate ("yes_no_rate_us" 0).
#include <memory>

#include "platform/core/world.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class rate_us_check : public platform::Component {
  DM_COMPONENT(rate_us_check)

  platform::Ref<platform::Text> text;
  platform::Ref<platform::Image> icon;
  std::shared_ptr<platform::Sprite> rate_us;
  std::shared_ptr<platform::Sprite> more_Games;

  void start() override { rebuild(); }
  void on_enable() override { rebuild(); }

  void Do_Rate_Us_Things();
  void call_listner();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void rebuild();
};
