#pragma once
// On the level's failure: reports the failures of the first five levels,
// each with its running count.
#include "ads/get_data_from_server.h"
#include "platform/core/world.h"

class Level_Fail_Analytics : public platform::Component {
  DM_COMPONENT(Level_Fail_Analytics)

  platform::Ref<Get_Data_From_Server> server_script;

  void start() override;

  void reflect(platform::Fields& f) override { f("server_script", server_script); }
};
