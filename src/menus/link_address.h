#pragma once
// The store and web addresses the menu's rating, more-games and privacy
// buttons open, asked for by the name of the address ("rate_us_link",
// "more_games_link", "more_games_link1", "privacy_link"): the statics of
// `links`. Another name reads empty.
#include <string>
#include <string_view>

std::string link_address(std::string_view name);
