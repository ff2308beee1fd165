#pragma once
// In the level scene: reports the first start of each new level, in order.
#include "ads/get_data_from_server.h"
#include "platform/core/world.h"

class level_Start_analytics : public platform::Component {
  DM_COMPONENT(level_Start_analytics)

  platform::Ref<Get_Data_From_Server> server_script;

  void start() override;

  void reflect(platform::Fields& f) override { f("server_script", server_script); }
};
