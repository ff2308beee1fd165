/*
 * Opens the language list on the page that holds the saved language and lets two buttons turn the
 * pages in a circle. count is the page on show; each turn hides it, moves count and shows the new
 * one, in that order. Choosing a language stores its index without moving the page.
 */
#include "menus/language_selection.h"

#include <algorithm>

#include "menus/menu_sound.h"
#include "state/prefs.h"

int language_selection::page_of(int index) {
  if (index < 0 || index > 36) return 0;
  return index <= 6 ? 1 : (index - 1) / 6 + 1;
}

void language_selection::show_page(int page, bool on) {
  // An empty list has last_page() -1, so no page passes and nothing is indexed.
  if (page < 0 || page > last_page()) return;
  if (platform::GameObject* p = language_panel[page].get()) p->set_active(on);
}

void language_selection::on_enable() {
  if (!prefs().has_key("SelLang")) prefs().set_int("SelLang", 1);
  const int sel = prefs().get_int("SelLang", 1);
  // An index outside 0 to 36 leaves count as it was.
  if (const int page = page_of(sel); page > 0) count = page;
  // A saved index can name a page this list does not have.
  if (last_page() >= 1) count = std::clamp(count, 1, last_page());
  for (const auto& page : language_panel)
    if (platform::GameObject* p = page.get()) p->set_active(false);
  show_page(count, true);
  prefs().set_int("SelLang", sel);
}

void language_selection::_set_pref_value(int num) { prefs().set_int("SelLang", num); }

void language_selection::next_Store_btn_click() {
  show_page(count, false);
  count = count + 1 > last_page() ? 1 : count + 1;
  show_page(count, true);
  menu_sound(world(), "Click");
}

void language_selection::prev_Store_btn_click() {
  show_page(count, false);
  // With pages 1 to 3, 1 goes to 3, and so does a count of 7.
  count = count <= 1 || count - 1 > last_page() ? last_page() : count - 1;
  show_page(count, true);
  menu_sound(world(), "Click");
}

void language_selection::reflect(platform::Fields& f) {
  f("langauge_btns", langauge_btns);
  f("language_panel", language_panel);
  f("count", count);
}

void language_selection::bind(platform::Methods& m) {
  m("_set_pref_value", &language_selection::_set_pref_value);
  m("next_Store_btn_click", &language_selection::next_Store_btn_click);
  m("prev_Store_btn_click", &language_selection::prev_Store_btn_click);
}
