#pragma once
// Starts the analytics side once per run: the game services, then the
// consent check. A second copy (a scene loaded again) removes itself.
#include "platform/core/world.h"

class AnalyticsHandler : public platform::Component {
  DM_COMPONENT(AnalyticsHandler)

  static inline bool Ana = false;
  static void reset_statics() { Ana = false; }

  void awake() override;
  void start() override;

 private:
  platform::Routine start_services();
};
