#include "menus/link_address.h"

namespace {
LinkSource g_source = nullptr;
}

void set_link_source(LinkSource source) { g_source = source; }

std::string link_address(std::string_view name) { return g_source ? g_source(name) : std::string(); }
