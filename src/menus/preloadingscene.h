#pragma once
// The boot scene's controller: settles the advertising consent (a dialog on
// the very first launch), writes the first-run values of the preference
// store, loads the level scene "1" in the background with its activation
// held back, and shows the timed loading bar that releases it.
#include <memory>

#include "platform/core/world.h"

class preloadingscene : public platform::Component {
  DM_COMPONENT(preloadingscene)

  bool can_show_direct_rate_us = false;
  // Read by the release gate: a development build ignores the player's country.
  static inline bool ignore_country = false;
  bool can_ignour_country = false;
  bool doNotIncreaseCoins = false;
  platform::Ref<platform::GameObject> ads_obj;  // may be empty: the ads are then not started
  platform::Ref<platform::GameObject> loading_panel;
  platform::Ref<platform::GameObject> dialog;
  std::shared_ptr<platform::AsyncLoad> asyncOperation;
  int default_coins = 10;

  static void reset_statics() { ignore_country = false; }

  void awake() override;
  void start() override;

  void yes_consent(bool temp);
  void consent_taken();
  void start_loading();
  void set_player_prefs();
  void now_start();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  // The bar may finish before the background load has been asked for.
  bool release_requested_ = false;
};
