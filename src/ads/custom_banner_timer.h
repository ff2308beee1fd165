#pragma once
// The house banner: a strip that shows one of our sixteen games at a time,
// icon and name, changes the game every 6 s of game time and opens the shown
// game's store page when tapped. Its games come from the built-in list and
// atlas, slot by slot replaced by what the promotion client downloaded.
#include <memory>

#include "ads/house_games.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class Get_Data_From_Server;

class custom_banner_timer : public platform::Component {
  DM_COMPONENT(custom_banner_timer)

  std::shared_ptr<TextAsset> MyTextFile;     // the built-in game list
  std::shared_ptr<platform::Texture> MyIcons;  // the built-in 512 x 512 atlas
  // Cleared by the handlers of panels without banner; nothing sets it again.
  bool CanShowCustomBanner = true;
  platform::Ref<platform::GameObject> banner_obj;  // the visible strip
  platform::Ref<platform::Image> icon;
  platform::Ref<platform::Text> game_name;
  HouseIcons game_images;  // slots 1..16, filled at activation
  HouseTexts game_names;
  HouseTexts games_links;
  int rand = 0;  // the slot shown last
  platform::Ref<Get_Data_From_Server> server_script;
  platform::Ref<platform::GameObject> ads_obj;
  bool Called = false;  // the rotation is running

  void awake() override;
  void on_enable() override;
  void start() override;
  void on_disable() override;

  void on_btn_banner();
  void close_btn_banner();
  void disable_all();
  void open_link();

  // The handler of a panel without banner: idle and hidden.
  void stop_rotation();
  // The slot whose game the strip shows (0: none yet).
  int shown_slot() const { return shown_; }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  platform::Routine assign_random_game();
  platform::RoutineId rotation_{};
  int shown_ = 0;
};
