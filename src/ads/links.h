#pragma once
// The addresses that the rating, more-games and privacy buttons all over the
// game open. A `links` component in a scene fills the statics for its store;
// they keep their values for the rest of the run.
#include <string>

#include "platform/core/world.h"

// The store the build is for.
enum class game_for : int { android = 0, amazon = 1 };

class links : public platform::Component {
  DM_COMPONENT(links)

  game_for plate_form = game_for::android;
  std::string android_app_link;    // this game's store page
  std::string android_more_games;  // our listing on the store
  std::string ios_rate_app;        // numeric iOS app ids
  std::string ios_more_app;
  std::string amazon_app_link;
  std::string amazon_more_games;   // amazon_app_link listing all our games

  static inline std::string rate_us_link;      // empty until a `links` has run
  static inline std::string more_games_link;   // likewise
  static inline std::string more_games_link1;  // our listing, from process start
  static inline std::string privacy_link;      // our privacy page, from process start
  static void reset_statics();

  // The addresses default to our publisher's settings; a scene may set others.
  links();

  void awake() override;
  void start() override { fill(false); }

  void reflect(platform::Fields& f) override;

 private:
  void fill(bool at_creation);
};
