#pragma once
// A button that opens one of our interstitial games at random, or our store
// listing when the promotion site has not answered.
#include "platform/core/world.h"

class Get_Data_From_Server;

class Top_new_games : public platform::Component {
  DM_COMPONENT(Top_new_games)

  platform::Ref<Get_Data_From_Server> server_script;

  void start() override;
  void open_top_new_game();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);
};
