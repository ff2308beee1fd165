#pragma once
// Sending one analytics event with one integer value; nothing happens
// without an analytics service.
#include <string>
#include <string_view>

void send_analytics_event(const std::string& name, std::string_view value_name, int value);

// The account code prefix, from the promotion client found through
// "ads_obj"; empty (and the sender stays silent) without one.
class Get_Data_From_Server;
const std::string* account_code(const Get_Data_From_Server* client);
