/*
 * Supplies the house ads with their games, from the built-in files and from the downloaded list.
 * The resolvers registered here let scenes name texts, textures and single icons, and their file
 * reads all pass through read_file under the shared assets folder. cut_house_icons and
 * parse_house_list clear their outputs before filling them, so copy_downloaded_games has to run
 * after both, or the downloaded slots would be wiped.
 */
#include "ads/house_games.h"

#include <fstream>
#include <iterator>

#include "ads/campaign_list.h"
#include "ads/get_data_from_server.h"
#include "ads/store_links.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/application.h"
#include "platform/services/image_decode.h"
#include "platform/services/services.h"

namespace {

std::string& assets_dir() {
  static std::string dir = "assets";  // the scenes set the real one
  return dir;
}

// Two dots are refused anywhere, even inside a plain name such as "a..b.txt". Reading and stamping
// both ask here, so a refused name gets neither content nor a stamp.
bool safe_name(std::string_view name) {
  return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos;
}

// Binary mode keeps picture bytes unchanged where text mode would translate line ends. An empty
// file counts as read; on failure `out` is untouched.
bool read_file(std::string_view name, std::string& out) {
  if (!safe_name(name)) return false;
  std::ifstream in(assets_dir() + "/" + std::string(name), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// What decides a file's content besides its name: which file it is and when
// it was last written. A file written again (or the assets folder moved)
// gives another stamp, and the kept copy is read again.
std::string asset_file_stamp(std::string_view name) {
  return safe_name(name) ? platform::file_stamp(assets_dir() + "/" + std::string(name)) : std::string();
}

// "house/icons.png[K]": the atlas file's name, or empty for another name.
std::string_view icon_atlas(std::string_view name, int& k) {
  const size_t open = name.rfind('[');
  if (open == std::string_view::npos || open == 0 || name.back() != ']') return {};
  k = 0;
  for (char c : name.substr(open + 1, name.size() - open - 2)) {
    // The bound is tested before each further digit, so k cannot overflow: "170" stops at 17 with
    // a digit left, while "160" reaches 160 and fails the range check below. Empty brackets leave
    // k at 0, which fails there too.
    if (c < '0' || c > '9' || k > kHouseGames) return {};
    k = k * 10 + (c - '0');
  }
  if (k < 1 || k > kHouseGames) return {};
  return name.substr(0, open);
}

[[maybe_unused]] const bool kTextsByName = platform::register_asset_resolver(
    typeid(TextAsset), [](std::string_view name) -> std::shared_ptr<void> { return load_text_asset(name); },
    {.memory = [](const void* asset) -> platform::AssetMemory {
       const auto* t = static_cast<const TextAsset*>(asset);
       return {t, t->text.capacity() + sizeof(TextAsset)};
     },
     .stamp = &asset_file_stamp});
[[maybe_unused]] const bool kPicturesByName = platform::register_asset_resolver(
    typeid(platform::Texture),
    [](std::string_view name) -> std::shared_ptr<void> { return load_picture_asset(name); },
    {.memory = &platform::texture_memory, .stamp = &asset_file_stamp});
// An icon cut from an atlas file is named "house/icons.png[K]", so a scene
// written out with the icons on screen reads back with the same icons.
[[maybe_unused]] const bool kIconsByName = platform::register_asset_resolver(
    typeid(platform::Sprite),
    [](std::string_view name) -> std::shared_ptr<void> {
      int k = 0;
      const std::string_view file = icon_atlas(name, k);
      if (file.empty()) return nullptr;
      // The atlas decoded once for all sixteen icons.
      std::shared_ptr<platform::Texture> atlas = platform::resolve_asset<platform::Texture>(file);
      if (!atlas) return nullptr;
      HouseIcons icons;
      cut_house_icons(atlas, icons);
      // k is 1 to 16 here, within the 17 slots. An atlas that is too small leaves this slot null.
      return icons[static_cast<size_t>(k)];
    },
    {.memory = &platform::sprite_memory, .stamp = [](std::string_view name) {
       // An icon carries the stamp of its atlas file, so rewriting the atlas renews the icons cut
       // from it.
       int k = 0;
       return asset_file_stamp(icon_atlas(name, k));
     }});

}  // namespace

void set_house_assets_dir(std::string dir) { assets_dir() = std::move(dir); }

std::shared_ptr<TextAsset> load_text_asset(std::string_view name) {
  auto asset = std::make_shared<TextAsset>();
  if (!read_file(name, asset->text)) return nullptr;
  asset->name = std::string(name);
  return asset;
}

std::shared_ptr<platform::Texture> load_picture_asset(std::string_view name) {
  std::string bytes;
  if (!read_file(name, bytes)) return nullptr;
  platform::DecodedImage image = platform::decode_image(bytes, std::string(name));
  // A failed decode is only logged; the texture is handed on as the decoder left it.
  if (!image.ok()) platform::log_warning("house ads: " + std::string(name) + ": " + image.error);
  return image.texture;
}

void cut_house_icons(const std::shared_ptr<platform::Texture>& atlas, HouseIcons& out) {
  constexpr int kSide = Get_Data_From_Server::kAtlasSide, kIcon = Get_Data_From_Server::kIconSide;
  out = {};
  if (!atlas) return;
  if (atlas->width < kSide || atlas->height < kSide) {
    platform::log_warning("house ads: the icon atlas " + atlas->name + " is smaller than 512x512; no icons");
    return;
  }
  for (int k = 1; k <= kHouseGames; ++k) {
    // Slot 6 gives row 1, column 1: x is 128 and, in an atlas 1024 high, y is 1024 - 512 + 128 =
    // 640 from the top.
    const int row = (k - 1) / 4, column = (k - 1) % 4;
    // Cells of the 512-pixel square at the bottom left, rows from its top.
    const int top_down_y = atlas->height - kSide + row * kIcon;
    out[static_cast<size_t>(k)] =
        platform::Sprite::cut(atlas->name + "[" + std::to_string(k) + "]", atlas, static_cast<float>(column * kIcon),
                              static_cast<float>(top_down_y), kIcon, kIcon, {0.5f, 0.5f});
  }
}

void parse_house_list(const TextAsset* list, HouseTexts& names, HouseTexts& links) {
  names = {};
  links = {};
  if (!list) return;
  const std::vector<std::string> entries = split_campaign_list(list->text);
  // Game j has its id at entry 2j and its name at 2j + 1. Testing the name's index drops a last id
  // that has no name: five entries fill slots 1 and 2 only.
  for (int j = 0; j < kHouseGames && 2 * j + 1 < static_cast<int>(entries.size()); ++j) {
    names[static_cast<size_t>(j + 1)] = entries[static_cast<size_t>(2 * j + 1)];
    links[static_cast<size_t>(j + 1)] = store_page(clean_package_id(entries[static_cast<size_t>(2 * j)]));
  }
}

void copy_downloaded_games(const Get_Data_From_Server& client, HouseIcons& icons, HouseTexts& links,
                           HouseTexts& names) {
  for (size_t i = 1; i < kHouseSlots; ++i) {
    // The icon decides for the whole slot, so picture, link and name stay those of one game.
    if (!client.native_images[i]) continue;
    icons[i] = client.native_images[i];
    links[i] = client.native_links[i];
    names[i] = client.native_names[i];
  }
}

int draw_other_game(platform::Random& random, int lo, int hi, const std::string* links, size_t count,
                    const std::string& own) {
  for (int tries = 0; tries < kOwnGameDraws; ++tries) {
    const int a = random.range(lo, hi);
    // The bounds are tested before `links` is read, so a draw outside the list is returned as it
    // is. Callers must check for -1 before indexing.
    const bool is_own = a >= 0 && static_cast<size_t>(a) < count && links[a] == own;
    if (!is_own) return a;
  }
  return -1;
}

void open_address(std::string_view address) {
  if (address.empty()) return;
  if (platform::Application* app = platform::services().app) app->open_url(address);
}

bool debug_build() {
  const platform::Application* app = platform::services().app;
  return app && app->is_development_build();
}
