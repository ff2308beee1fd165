#pragma once
// House ads on the ads object of ads_object.h: a built-in list and atlas
// made in code, and the pieces of a screen (strip, icon, name label).
#include <memory>
#include <string>
#include <vector>

#include "ads/house_games.h"
#include "ads_object.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace test {

inline std::string own_page() { return std::string(kStorePrefix) + kPackage; }

// Sixteen pairs "com.house.gN,House N" (or the ids given).
inline std::shared_ptr<TextAsset> house_list(std::vector<std::string> ids = {}) {
  if (ids.empty())
    for (int i = 1; i <= 16; ++i) ids.push_back("com.house.g" + std::to_string(i));
  auto list = std::make_shared<TextAsset>();
  list->name = "house list";
  for (size_t i = 0; i < ids.size(); ++i) list->text += ids[i] + ",House " + std::to_string(i + 1) + ",\n";
  return list;
}

inline std::shared_ptr<platform::Texture> house_atlas(int side = 512) {
  return platform::Texture::solid("house atlas", side, side, platform::Color::white());
}

struct HouseWorld : AdsWorld {
  HouseWorld() { make_ads(); }

  // Downloaded games in slots [first, last], their ids "com.site.gN".
  void download_games(int first, int last, const std::string& link_of_all = {}) {
    auto atlas = house_atlas();
    for (int i = first; i <= last; ++i) {
      client->native_images[i] = platform::Sprite::whole("site " + std::to_string(i), atlas);
      client->native_names[i] = "Site " + std::to_string(i);
      client->native_links[i] = link_of_all.empty() ? std::string(kStorePrefix) + "com.site.g" + std::to_string(i)
                                                    : link_of_all;
    }
  }
  platform::Text* label(const char* name, platform::GameObject* parent = nullptr) {
    return object(name, parent)->add_component<platform::Text>();
  }
};

}  // namespace test
