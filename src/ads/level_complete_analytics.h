#pragma once
// On the level's success: reports the completion of a newly reached level,
// once per level. It runs after the win has raised "levels_unlocked", so it
// keeps its own count, "level_complete_count": the next level number whose
// first completion is reported.
#include "ads/get_data_from_server.h"
#include "platform/core/world.h"

class level_complete_analytics : public platform::Component {
  DM_COMPONENT(level_complete_analytics)

  platform::Ref<Get_Data_From_Server> server_script;

  void start() override;
  // Sends the completion of that level unless it was reported before.
  void push_level_complete_data(int level_no);

  void reflect(platform::Fields& f) override { f("server_script", server_script); }
  static void bind(platform::Methods& m) {
    m("push_level_complete_data", &level_complete_analytics::push_level_complete_data);
  }
};
