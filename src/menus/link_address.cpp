/*
 * Compares the name exactly, case included, against four known names and hands back the matching
 * address as a string.
 */
#include "menus/link_address.h"

#include "ads/links.h"

std::string link_address(std::string_view name) {
  if (name == "rate_us_link") return links::rate_us_link;
  if (name == "more_games_link") return links::more_games_link;
  if (name == "more_games_link1") return links::more_games_link1;
  if (name == "privacy_link") return links::privacy_link;
  return {};
}
