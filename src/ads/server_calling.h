#pragma once
// In the later scenes: one more attempt at whatever the promotion client has
// not downloaded yet. The attempt runs on this component, so it ends when
// its scene is left.
#include "ads/get_data_from_server.h"
#include "platform/core/world.h"

class ServerCalling : public platform::Component {
  DM_COMPONENT(ServerCalling)

  platform::Ref<Get_Data_From_Server> server_script;

  void awake() override;
  void on_enable() override { find_client(); }
  void start() override;

  void reflect(platform::Fields& f) override { f("server_script", server_script); }

 private:
  void find_client();
};
