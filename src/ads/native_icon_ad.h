#pragma once
// A house icon button: one of our games, icon and name, changing every 2 s of
// game time; a tap opens the store page of the game on screen.
#include <memory>

#include "ads/house_games.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class Get_Data_From_Server;

class native_icon_ad : public platform::Component {
  DM_COMPONENT(native_icon_ad)

  std::shared_ptr<TextAsset> MyTextFile;       // the built-in game list
  std::shared_ptr<platform::Texture> MyIcons;  // the built-in 512 x 512 atlas
  bool server_games_off = false;               // never show downloaded games
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> game_name;
  HouseIcons game_images;  // slots 1..16, filled at activation
  HouseTexts game_names;
  HouseTexts games_links;
  platform::Ref<Get_Data_From_Server> server_script;
  int rand = 0;  // the slot drawn last

  void on_enable() override;
  void start() override;
  void on_disable() override { stop_all_routines(); }
  void on_destroy() override { stop_all_routines(); }

  void open_link();
  void open_sponsored_link();

  // The slot whose game the icon shows (0: none yet).
  int shown_slot() const { return shown_; }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  platform::Routine assign_random_game();
  int shown_ = 0;
};
