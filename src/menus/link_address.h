#pragma once
// The store and web addresses the menu's rating, more-games and privacy
// buttons open, asked for by the name of the address ("rate_us_link",
// "more_games_link", "more_games_link1", "privacy_link"). The addresses are
// settings kept by the links component; until a source is installed every
// address reads empty.
#include <string>
#include <string_view>

using LinkSource = std::string (*)(std::string_view name);

void set_link_source(LinkSource source);
std::string link_address(std::string_view name);
