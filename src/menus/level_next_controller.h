#pragma once
// The level selection: lays out one chapter's levels on the row of level
// buttons (played levels open, the next level highlighted and slid into
// view, later ones locked), and keeps the page number of the page buttons
// and swipes.
#include <vector>

#include "platform/core/world.h"

class LevelSelectionScroll;

class level_next_controller : public platform::Component {
  DM_COMPONENT(level_next_controller)

  int level_no = 0;
  int count = 1;
  int TotalPanels = 1;
  int LevelsInPanel = 15;
  float panel_no = 0;
  // Slot k is element k; element 0 is not used.
  std::vector<platform::Ref<platform::GameObject>> unlocked_levels;
  std::vector<platform::Ref<platform::GameObject>> locked_levels;
  platform::Ref<LevelSelectionScroll> LevelScript;
  platform::Vec2 firstPressPos;
  platform::Vec2 secondPressPos;
  platform::Vec2 currentSwipe;

  void on_enable() override;

  void CheckLockUnlockNew();
  void level_reset();
  void next_btn_click();
  void pre_btn_click();
  // Reads the first touch; driven by the panel's input while it is up.
  void Swipe();

  void reflect(platform::Fields& f) override;
  static void bind(platform::Methods& m);

 private:
  void compute_pages();
  void lay_out_played(int slot, int level);
};
