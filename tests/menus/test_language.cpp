/*
 * Checks two ways of choosing a language: a paged list that stores an index in the preferences,
 * and a cycler that switches the localization service directly. Both fixtures build their panel
 * switched off, because the component reads the stored index or the current language when the
 * panel is switched on. A test therefore sets that state first, opens the panel, and reads back
 * through shown() which children are active. In both, element 0 is a filler and real entries count
 * from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/lang_handler.h"
#include "menus/language_selection.h"
#include "platform/services/localization.h"
#include "platform/ui_text/set_language.h"

using namespace platform;

namespace {

// A language list with `pages` pages (plus the unused element 0).
struct LanguageList : test::MenuFixture {
  GameObject* list;
  language_selection* sel;
  std::vector<GameObject*> pages;
  // Creates page_count + 1 objects so that page numbers equal list positions.
  explicit LanguageList(int page_count) {
    add_camera(world);
    list = panel(world, "Languages");
    sel = list->add_component<language_selection>();
    for (int k = 0; k <= page_count; ++k) {
      pages.push_back(object(("Page" + std::to_string(k)).c_str(), list));
      sel->language_panel.push_back(pages.back());
    }
  }
  // Element 0 is included, so a filler page left active would make the comparison with a single
  // page fail.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (size_t k = 0; k < pages.size(); ++k)
      if (pages[k]->active_self()) out.push_back(static_cast<int>(k));
    return out;
  }
};

TEST(LanguageList, TheStoredIndexPicksThePageAndAnIndexPastTheListIsClamped) {
  struct Case {
    int sel_lang;  // -1: missing
    int pages;
    int page;
  };
  // A page holds six languages: index 7 gives (7 - 1) / 6 + 1 = 2, and 12 still gives 2. Index 25
  // gives page 5, cut to 4 when the list has four pages.
  const Case cases[] = {{-1, 6, 1}, {6, 6, 1}, {7, 6, 2}, {12, 6, 2}, {13, 6, 3}, {25, 6, 5}, {36, 6, 6},
                        {37, 6, 1},   // outside 0..36: the page shown last (page 1 at first)
                        {31, 3, 3},   // page 6 of a three-page list: the last one
                        {25, 4, 4}};
  for (const Case& c : cases) {
    LanguageList s(c.pages);
    if (c.sel_lang >= 0) s.prefs.set_int("SelLang", c.sel_lang);
    s.list->set_active(true);
    EXPECT_EQ(s.shown(), std::vector<int>{c.page}) << c.sel_lang << " in " << c.pages;
    // With nothing stored, opening the list stores 1. An index that is present is left alone, even
    // 37 or one whose page was clamped.
    EXPECT_EQ(s.prefs.get_int("SelLang"), c.sel_lang >= 0 ? c.sel_lang : 1);
  }
}

TEST(LanguageList, PagingWrapsAndButtonsStoreTheirIndex) {
  LanguageList s(4);
  s.list->set_active(true);
  // Nothing is stored, so the list opens on page 1 and stepping back wraps to page 4.
  s.sel->prev_Store_btn_click();
  EXPECT_EQ(s.shown(), std::vector<int>{4});
  s.sel->next_Store_btn_click();
  EXPECT_EQ(s.shown(), std::vector<int>{1});
  s.sel->next_Store_btn_click();
  EXPECT_EQ(s.shown(), std::vector<int>{2});
  EXPECT_EQ(s.clicks(), 3);
  s.world.send_message(s.list, "_set_pref_value", Value(14));
  EXPECT_EQ(s.prefs.get_int("SelLang"), 14);
  // The page is worked out again on opening: 14 gives (14 - 1) / 6 + 1 = 3, although page 2 was
  // showing.
  s.list->set_active(false);
  s.list->set_active(true);
  EXPECT_EQ(s.shown(), std::vector<int>{3});
}

// The cycler's entries name languages of the terms table; applying one
// makes it the current language of the localization service.
struct Cycler : test::MenuFixture {
  Localization loc;
  // Read before the constructor body installs loc, and put back by the destructor, since loc dies
  // with this fixture and the service pointer would dangle.
  Localization* saved = services().localization;
  GameObject* chooser;
  LangHandler* handler;
  std::vector<GameObject*> entries;
  Cycler() {
    loc.load_text("Term,English,Spanish,French\nPLAY,PLAY,JUGAR,JOUER\n", "test");
    services().localization = &loc;
    add_camera(world);
    chooser = panel(world, "Chooser");
    handler = chooser->add_component<LangHandler>();
    for (const char* name : {"", "English", "Spanish", "French"}) {
      GameObject* e = object(name[0] ? name : "Unused", chooser);
      e->add_component<SetLanguage>()->language = name;
      entries.push_back(e);
      handler->MyLangs.push_back(e);
    }
  }
  ~Cycler() { services().localization = saved; }
  std::vector<int> shown() const {
    std::vector<int> out;
    // Starts at 1, so the state of the filler entry is not looked at.
    for (size_t k = 1; k < entries.size(); ++k)
      if (entries[k]->active_self()) out.push_back(static_cast<int>(k));
    return out;
  }
};

TEST(LanguageCycler, ShowsTheCurrentLanguageAndWrapsBothWays) {
  Cycler s;
  s.loc.set_language("French");
  s.chooser->set_active(true);
  EXPECT_EQ(s.handler->CurrLang, 3);
  EXPECT_EQ(s.shown(), std::vector<int>{3});
  // French is the last of three entries, so next wraps to entry 1, and the step back after it
  // wraps to 3 again.
  s.handler->nextpressed();
  EXPECT_EQ(s.loc.current_language(), "English");
  EXPECT_EQ(s.shown(), std::vector<int>{1});
  s.handler->prepressed();
  EXPECT_EQ(s.loc.current_language(), "French");
  s.handler->prepressed();
  EXPECT_EQ(s.loc.current_language(), "Spanish");
  EXPECT_EQ(s.loc.translate("PLAY"), "JUGAR");
  EXPECT_EQ(s.clicks(), 3);
}

TEST(LanguageCycler, AStaleIndexStillLandsOnAnEntry) {
  Cycler s;
  s.loc.set_language("German");  // not in the table: stays English
  s.handler->CurrLang = 12;
  // The service stays on English, and renaming the English entry leaves no entry that matches it.
  s.entries[1]->get_component<SetLanguage>()->language = "Klingon";
  s.chooser->set_active(true);
  EXPECT_EQ(s.handler->CurrLang, 12) << "no entry matches: kept";
  EXPECT_TRUE(s.shown().empty());
  // Stepping back from 12 lands on the last entry, 3, instead of reading position 11.
  s.handler->prepressed();
  EXPECT_EQ(s.loc.current_language(), "French");
  s.handler->CurrLang = 12;
  s.handler->nextpressed();  // entry 1, a language the table lacks: French stays
  EXPECT_EQ(s.loc.current_language(), "French");
  // Next from 12 wraps to entry 1, but the service refuses its language, so the index goes back to
  // the entry of the language still in use, French at 3.
  EXPECT_EQ(s.handler->CurrLang, 3);
}

}  // namespace
