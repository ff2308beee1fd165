#pragma once
// Frame-rate readout on a text label, shown in development builds only.
#include "platform/core/world.h"
#include "platform/ui/text.h"

class HUDFPS : public platform::Component {
  DM_COMPONENT(HUDFPS)

  double updateInterval = 1.0;  // seconds between readings
  double accum = 0;
  double frames = 0;
  double timeleft = 0;

  void start() override;
  void update() override;

  void reflect(platform::Fields& f) override;

 private:
  bool development_build() const;
};
