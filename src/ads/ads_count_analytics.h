#pragma once
// Counts the ad impressions by kind on the ads object: each reports the
// stored count of its kind, which then goes up by one.
#include <string>

#include "ads/get_data_from_server.h"
#include "platform/core/world.h"

class Ads_Count_Analytics : public platform::Component {
  DM_COMPONENT(Ads_Count_Analytics)

  platform::Ref<Get_Data_From_Server> server_script;

  void start() override;
  // "admob", "ostrel", "home" or "reward"; anything else is ignored.
  void Push_Ad_Data(const std::string& kind);

  void reflect(platform::Fields& f) override { f("server_script", server_script); }
  static void bind(platform::Methods& m) { m("Push_Ad_Data", &Ads_Count_Analytics::Push_Ad_Data); }
};
