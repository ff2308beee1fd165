#pragma once
// The consumables store: two pages (medical kits, air strikes) and an armour
// button, bought with coins; short coins open the coin panel, which returns
// here. The same panel serves the menu and the level, where it holds the
// game still while open.
#include "platform/core/world.h"

class store_selection : public platform::Component {
  DM_COMPONENT(store_selection)

  platform::Ref<platform::GameObject> nec_panel;
  platform::Ref<platform::GameObject> loading_panel;
  bool is_game_play = false;
  int total_coins = 0;
  int total_medi_pack = 0;
  int total_air_strike_pack = 0;
  platform::Ref<platform::GameObject> prev_panel;
  int active_panel_no = 0;
  platform::Ref<platform::GameObject> MedicBtnActive;
  platform::Ref<platform::GameObject> AirStrikeActive;
  platform::Ref<platform::GameObject> MedicPanel;
  platform::Ref<platform::GameObject> AirStrikePanel;

  void start() override;
  void on_enable() override;
  void on_disable() override;

  void set_prev_panel(platform::GameObject* obj);
  void ChangePanel(int num);
  void buy_medic_pack(platform::GameObject* obj_clicked);
  void buy_air_strike_pack(platform::GameObject* obj_clicked);
  void buy_armour_pack(platform::GameObject* obj_clicked);
  void play_btn_pressed();
  void back_pressed();
  void get_count_of_items();
  void prev_panel_rec(platform::GameObject* obj) { prev_panel_record_ = obj; }

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void show_page(int num);
  void buy_consumable(platform::GameObject* obj_clicked, const char* key);
  void open_coin_panel();
  void hold_game();

  // Closing gives back the time scale found on opening: a paused or ended
  // level stays stopped.
  float time_scale_at_open_ = 1;
  bool holding_ = false;
  platform::Ref<platform::GameObject> prev_panel_record_;
};
