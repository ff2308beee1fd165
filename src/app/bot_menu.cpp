// The bot in the menu scene: it answers the language list of the first
// visit, presses PLAY, opens the chapter that holds the level to play next
// and taps that level, dragging the row when the button is out of view.
#include <algorithm>

#include "app/autoplay_bot.h"
#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/mission_sel_locking.h"
#include "platform/services/preference_store.h"
#include "platform/services/services.h"
#include "platform/ui/rect_element.h"
#include "platform/ui/scroll_view.h"

namespace app {

using namespace platform;

namespace {

bool up(const Ref<GameObject>& panel) {
  GameObject* p = panel.get();
  return p && p->active_in_hierarchy();
}

// The chapter entries are named Chapter1Button, Chapter2Button, ...
constexpr const char* kChapterButtons[] = {"Chapter1Button", "Chapter2Button", "Chapter3Button"};

}  // namespace

void AutoplayBot::act_menu(World& world, const LevelWatch&) {
  auto* menu = world.find_object_of_type<main_menu_1>();
  if (!menu) return;
  const int level = services().prefs ? std::max(1, services().prefs->get_int("levels_unlocked", 1)) : 1;

  if (up(menu->languages_panel)) {
    tap_button(world, "English");
    return;
  }
  if (up(menu->main_menu_panel)) {
    tap_button(world, "PlayButton");
    return;
  }
  if (up(menu->ChapterSelection)) {
    const int per_chapter = std::max(1, mission_sel_locking::levels_in_mission);
    const int chapter = std::clamp((level - 1) / per_chapter, 0, static_cast<int>(std::size(kChapterButtons)) - 1);
    tap_button(world, kChapterButtons[chapter]);
    return;
  }
  if (!up(menu->level_selection_panel)) return;

  GameObject* button = nullptr;
  level_buttons_.clear();
  world.find_objects_of_type(level_buttons_);
  for (LevelUnlockedHandler* h : level_buttons_)
    if (h->MyLevel == level && h->game_object().active_in_hierarchy()) button = &h->game_object();
  if (!button) {
    // Not on this chapter's row: back to the chapters.
    tap_button(world, "BackButton");
    return;
  }
  auto* view = world.find_object_of_type<ScrollView>();
  auto* view_rect = view ? view->game_object().get_component<RectElement>() : nullptr;
  auto* button_rect = button->get_component<RectElement>();
  if (view_rect && button_rect) {
    const Rect shown = view_rect->screen_rect();
    const Vec2 at = button_rect->screen_rect().center();
    if (!shown.contains(at)) {
      // Slide the row so the button comes toward the middle, at most most of a view at a time.
      const Vec2 mid = shown.center();
      const float dx = std::clamp(mid.x - at.x, -shown.width * 0.8f, shown.width * 0.8f);
      drag(world, mid, {mid.x + dx, mid.y}, 12);
      return;
    }
  }
  tap_object(world, button);
}

}  // namespace app
