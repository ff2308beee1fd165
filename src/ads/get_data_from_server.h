#pragma once
// The promotion site client on the ads object. When created it tags its
// object "ads_obj" and keeps it across scene loads, then downloads the
// campaign list, the icon atlas and interstitial pictures of the account's
// promotion site once per run, held in memory for the house ads.
#include <array>
#include <memory>
#include <string>

#include "ads/promo_account.h"
#include "platform/core/world.h"
#include "platform/render/texture.h"

class Get_Data_From_Server : public platform::Component {
  DM_COMPONENT(Get_Data_From_Server)

  std::string MyWebLink;
  std::array<std::string, 6> top_new_games_links;
  account_type account_nature_is = account_type::global_account;
  static inline int inst_counter = 0;
  std::string my_package_id;
  std::array<std::shared_ptr<platform::Texture>, 6> Inst_images;
  std::array<std::shared_ptr<platform::Texture>, 3> Selected_Inst_images;
  std::array<std::string, 3> Selected_inst_links;
  std::array<std::string, 6> inst_links;
  account account_is = account::dmg;
  std::array<std::string, 17> native_links;
  std::array<std::string, 17> native_names;  // as downloaded; show through display_safe_text
  std::string native_links_account_string;
  std::array<std::shared_ptr<platform::Sprite>, 17> native_images;
  std::string account_name_is;
  bool LinksGot = false;
  bool NativeIconGot = false;
  int PreRandVal = -1;

  static void reset_statics() { inst_counter = 0; }

  // The ads object's client, or nullptr.
  static Get_Data_From_Server* find();

  void awake() override;

  platform::Routine DownloadNativeGameID();
  platform::Routine CallToDownloadNativeIcons();
  platform::Routine DownloadInstImage();
  // An interstitial game's store page at random; empty before the list came.
  std::string get_me_random_inst_link();

  // The atlas: four rows of four 128-pixel icons.
  static constexpr int kAtlasSide = 512;
  static constexpr int kIconSide = 128;

  void reflect(platform::Fields& f) override;

 private:
  // Copies a parsed list into the arrays; true when the image downloads follow.
  bool take_campaign_list(const std::string& body);
  void cut_icons(const std::shared_ptr<platform::Texture>& atlas);
  static std::shared_ptr<platform::Texture> bottom_square(const std::shared_ptr<platform::Texture>& atlas);
};
