/*
 * Turns the saved levels_unlocked number and the chosen chapter into the look of one row of level
 * buttons. On enable the chapter may first be derived from progress, then compute_pages sets the
 * page number and CheckLockUnlockNew lays out the slots as played, current or locked. The current
 * slot's button is passed to LevelScript, which scrolls it into place. The page buttons and swipes
 * change count alone; they do not lay out the row again.
 */
#include "menus/level_next_controller.h"

#include <algorithm>
#include <string>

#include "menus/level_selection_scroll.h"
#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/menu_sound.h"
#include "menus/mission_sel_locking.h"
#include "platform/core/log.h"
#include "platform/input/touches.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "state/game_manager.h"
#include "state/prefs.h"

using platform::GameObject;

namespace {

// Slots on the row: element 0 of the button list is not a slot.
int slots_of(const std::vector<platform::Ref<GameObject>>& buttons) {
  return std::max(0, static_cast<int>(buttons.size()) - 1);
}

void set_shown(GameObject* o, bool on) {
  if (o) o->set_active(on);
}

void set_animated(GameObject* button, bool on) {
  if (auto* a = button->get_component<platform::Animator>()) a->set_enabled(on);
}

}  // namespace

void level_next_controller::on_enable() {
  const int per_chapter = mission_sel_locking::levels_in_mission;
  const int n = slots_of(unlocked_levels);
  // Both counts are checked because they are divisors below.
  if (main_menu_1::IsCameDirect && n > 0 && per_chapter > 0) {
    // The chapter that holds the level to play next (u / 15 rounded up).
    const int u = prefs().get_int("levels_unlocked");
    // With 15 slots and 15 levels a chapter, 16 gives 1 + 1 = chapter 2, 15 gives 1 + 0 = chapter
    // 1, and 0 is raised to 1.
    GameManager::ChapterNum = std::max(1, u / n + (u % per_chapter != 0 ? 1 : 0));
  }
  compute_pages();
  CheckLockUnlockNew();
}

void level_next_controller::compute_pages() {
  LevelsInPanel = slots_of(unlocked_levels);
  // Returning here keeps the divisions below from dividing by zero.
  if (LevelsInPanel == 0) {
    platform::log_warning("level_next_controller: no level buttons on the row");
    TotalPanels = 1;
    count = 1;
    return;
  }
  TotalPanels = mission_sel_locking::levels_in_mission / LevelsInPanel;
  level_no = prefs().get_int("levels_unlocked");
  panel_no = static_cast<float>(level_no) / static_cast<float>(LevelsInPanel);
  // Finds the page by rounding panel_no up. With 5 slots, 3 pages and level 7, panel_no is 1.4, so
  // k = 1 sets count to 2. A match on the last k gives a page past the end, which is reset to 1
  // below.
  for (int k = 1; k <= TotalPanels; ++k) {
    if (panel_no <= 1)
      count = 1;
    else if (k < panel_no && panel_no <= k + 1)
      count = k + 1;
  }
  if (count > TotalPanels) count = 1;
}

void level_next_controller::lay_out_played(int slot, int level) {
  GameObject* button = unlocked_levels[slot].get();
  if (button) {
    button->set_active(true);
    if (auto* h = button->get_component<LevelUnlockedHandler>()) {
      h->MyLevel = level;
      if (platform::Text* t = h->MyText.get()) t->text = std::to_string(level);
      set_shown(h->Open.get(), true);
      set_shown(h->Current.get(), false);
    }
    set_animated(button, false);
  }
  // The locked list may be shorter than the button list.
  if (slot < static_cast<int>(locked_levels.size())) set_shown(locked_levels[slot].get(), false);
}

void level_next_controller::CheckLockUnlockNew() {
  const int n = slots_of(unlocked_levels);
  if (n == 0) return;
  const int per_chapter = mission_sel_locking::levels_in_mission;
  const int u = prefs().get_int("levels_unlocked");
  // A chapter number from outside the chapters counts as the first chapter.
  const int ch = std::max(1, GameManager::ChapterNum);
  const int done_chapters = u / n;
  // Slot 3 of chapter 2 is level 18 when a chapter has 15 levels.
  auto level_of = [&](int k) { return (ch - 1) * per_chapter + k; };

  if (done_chapters < ch) {
    // The chapter in progress: r is the slot of the level to play next. A
    // chapter past it has nothing played yet and stays locked.
    const int r = done_chapters + 1 < ch ? 0 : u % n;
    // With 15 slots, 18 unlocked and chapter 2, one chapter is done and r is 3: slots 1 and 2 are
    // played, 3 is current and the rest are locked. For a later chapter r is 0, which no slot
    // equals, so the whole row is locked.
    for (int k = 1; k <= n; ++k) {
      if (k < r) {
        lay_out_played(k, level_of(k));
        continue;
      }
      GameObject* button = unlocked_levels[k].get();
      GameObject* locked = k < static_cast<int>(locked_levels.size()) ? locked_levels[k].get() : nullptr;
      if (k == r) {
        if (button) {
          button->set_active(true);
          if (auto* h = button->get_component<LevelUnlockedHandler>()) {
            h->MyLevel = level_of(k);
            if (platform::Text* t = h->MyText.get()) t->text = std::to_string(h->MyLevel);
            set_shown(h->Open.get(), false);
            set_shown(h->Current.get(), true);
          }
          // The routine just prepares the slide, after waiting a frame; the scroll's own update
          // then moves the row.
          if (LevelSelectionScroll* scroll = LevelScript.get()) start_routine(scroll->StartScrolling(button->ref()));
          set_animated(button, true);
        }
        set_shown(locked, false);
      } else {
        set_shown(button, false);
        set_shown(locked, true);
      }
    }
    return;
  }
  // The chapter shown is complete: every level open, none current.
  for (int k = 1; k <= n; ++k) lay_out_played(k, level_of(k));
  if (static_cast<int>(unlocked_levels.size()) >= 21) lay_out_played(20, 20);
}

void level_next_controller::level_reset() {
  // Puts count back on the page that matches the saved progress.
  compute_pages();
  menu_sound(world(), "Click");
}

void level_next_controller::next_btn_click() {
  count = count + 1 > TotalPanels ? 1 : count + 1;
  menu_sound(world(), "Click");
}

void level_next_controller::pre_btn_click() {
  count = count - 1 < 1 ? TotalPanels : count - 1;
  menu_sound(world(), "Click");
}

void level_next_controller::Swipe() {
  const auto& touches = platform::Touches::of(world()).touches();
  if (touches.empty()) return;
  const platform::Touch& t = touches.front();
  if (t.phase == platform::TouchPhase::Began) firstPressPos = t.position;
  if (t.phase != platform::TouchPhase::Ended) return;
  // Judged once, when the finger lifts.
  secondPressPos = t.position;
  const platform::Vec2 d = secondPressPos - firstPressPos;
  const float len = d.length();
  // A tap that does not move becomes the zero vector, which neither test below accepts.
  currentSwipe = len > 0.00001f ? d / len : platform::Vec2{};
  // On a unit vector, y between -0.5 and 0.5 means within 30 degrees of horizontal. A drag of (30,
  // 40) becomes (0.6, 0.8) and is ignored; (40, 9) becomes about (0.98, 0.22) and goes to the
  // previous page.
  if (currentSwipe.y < 0.5f && currentSwipe.x > 0 && currentSwipe.y > -0.5f) {
    pre_btn_click();
    platform::log_info("left swipe");
  }
  if (currentSwipe.x < 0 && currentSwipe.y > -0.5f && currentSwipe.y < 0.5f) {
    platform::log_info("right swipe");
    next_btn_click();
  }
}

void level_next_controller::reflect(platform::Fields& f) {
  f("level_no", level_no);
  f("count", count);
  f("TotalPanels", TotalPanels);
  f("LevelsInPanel", LevelsInPanel);
  f("panel_no", panel_no);
  f("unlocked_levels", unlocked_levels);
  f("locked_levels", locked_levels);
  f("LevelScript", LevelScript);
  f("firstPressPos", firstPressPos);
  f("secondPressPos", secondPressPos);
  f("currentSwipe", currentSwipe);
}

void level_next_controller::bind(platform::Methods& m) {
  m("CheckLockUnlockNew", &level_next_controller::CheckLockUnlockNew);
  m("level_reset", &level_next_controller::level_reset);
  m("next_btn_click", &level_next_controller::next_btn_click);
  m("pre_btn_click", &level_next_controller::pre_btn_click);
  m("Swipe", &level_next_controller::Swipe);
}
