#pragma once
// What the house components share: the built-in game list and icon atlas
// (files under assets/, named in scenes), the sixteen slots cut and parsed
// from them, the downloaded slots copied over them, and the draw that skips
// this game's own store page.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/texture.h"

namespace platform {
class Random;
}
class Get_Data_From_Server;

// A text file of assets/, by its path there ("house/games.txt").
struct TextAsset {
  std::string name;
  std::string text;
};

// Where scenes' text and picture files are read from ("assets/" of the game);
// set once at start. Names with ".." or a leading "/" are refused.
void set_house_assets_dir(std::string dir);
std::shared_ptr<TextAsset> load_text_asset(std::string_view name);
std::shared_ptr<platform::Texture> load_picture_asset(std::string_view name);

inline constexpr int kHouseGames = 16;
inline constexpr int kHouseSlots = kHouseGames + 1;  // slot 0 stays empty
using HouseIcons = std::array<std::shared_ptr<platform::Sprite>, kHouseSlots>;
using HouseTexts = std::array<std::string, kHouseSlots>;

// Icons 1..16 of a 512 x 512 atlas, rows from the top, left to right. A
// missing or smaller atlas leaves the slots empty (logged once per call).
void cut_house_icons(const std::shared_ptr<platform::Texture>& atlas, HouseIcons& out);
// Names and store pages of a built-in list (pairs of package id and name,
// as the campaign list); slots past the end of a short list stay empty.
void parse_house_list(const TextAsset* list, HouseTexts& names, HouseTexts& links);
// Every slot 1..16 whose downloaded icon is there takes the downloaded icon,
// store page and name.
void copy_downloaded_games(const Get_Data_From_Server& client, HouseIcons& icons, HouseTexts& links,
                           HouseTexts& names);

// The draw that skips this game's own store page gives up after this many
// tries: a list where every game is the game itself never ends the draw.
inline constexpr int kOwnGameDraws = 64;
// A slot in [lo, hi) whose link (an empty one for a slot past the end) is not
// `own`; -1 when every try hit it.
int draw_other_game(platform::Random& random, int lo, int hi, const std::string* links, size_t count,
                    const std::string& own);
template <class Links>
int draw_other_game(platform::Random& random, int lo, int hi, const Links& links, const std::string& own) {
  return draw_other_game(random, lo, hi, links.data(), links.size(), own);
}

// Opens an address in the store app or browser; an empty one opens nothing.
void open_address(std::string_view address);
// Our development builds log the scene faults a release ignores.
bool debug_build();
