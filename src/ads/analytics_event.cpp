/*
 * Wraps one named integer as a custom event for the analytics service.
 */
#include "ads/analytics_event.h"

#include "ads/get_data_from_server.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"

void send_analytics_event(const std::string& name, std::string_view value_name, int value) {
  if (platform::Analytics* a = platform::services().analytics)
    a->custom_event(name, {platform::AnalyticsValue{std::string(value_name), value}});
}

// The pointer leads into the client itself, so use it only while the client lives.
const std::string* account_code(const Get_Data_From_Server* client) {
  return client ? &client->account_name_is : nullptr;
}
