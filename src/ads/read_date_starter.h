#pragma once
// The release gate: once today (UTC) is on or after the release date, and the
// stored country does not hold it back, the installation counts as released
// and "dev_rel" remembers it, so the dates are not compared again.
#include "platform/core/world.h"

class read_date_starter : public platform::Component {
  DM_COMPONENT(read_date_starter)

  static inline bool dev_release = false;
  static void reset_statics() { dev_release = false; }

  int date = 0;
  int month = 0;
  int year = 0;
  int expected_date = 28;
  int expected_month = 5;
  int expected_year = 2016;

  void awake() override;
  // The gate itself; the boot controller's `ignore_country` comes in as an argument.
  void check_release(bool ignore_country);

  void reflect(platform::Fields& f) override;
};
