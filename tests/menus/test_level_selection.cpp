/*
 * Checks the level and chapter selection panels: which entries open for a given progress, how the
 * row slides to the level to play next, and how buttons and swipes turn pages. LevelRow builds the
 * panel switched off inside a registered scene; show() stores the progress and chapter and then
 * switches it on, which lays out the slots. The scroll script moves the content object over the
 * following frames, so slide checks need frames after show(). Changes to the lists or to the
 * direct-return flag must come before show().
 */
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/level_next_controller.h"
#include "menus/level_selection_scroll.h"
#include "menus/level_unlocked_handler.h"
#include "menus/main_menu_1.h"
#include "menus/mission_sel_locking.h"
#include "platform/input/touches.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"

using namespace platform;

namespace {

constexpr float kSlotSpacing = 100;

// The level selection panel: a row of level buttons inside a moving content
// object, slot k at x = 100 k, and the reference point at slot 1.
struct LevelRow : test::MenuFixture {
  // These pointers stay null until load_scene_now runs the scene builder at the end of the
  // constructor.
  GameObject* panel_obj = nullptr;
  GameObject* content = nullptr;
  GameObject* com1 = nullptr;
  std::vector<GameObject*> buttons;  // element 0 unused, as in the scene
  std::vector<GameObject*> locks;
  level_next_controller* ctrl = nullptr;
  LevelSelectionScroll* scroll = nullptr;

  // elements counts the unused element 0, so 16 gives 15 slots, a full chapter, and 6 gives five.
  explicit LevelRow(int elements = 16, selectType type = HORIZONTAL) {
    world.register_scene("main_menu", [this, elements, type](World& w) {
      add_camera(w);
      panel_obj = panel(w, "LevelSelection");
      content = w.create_object("Content", panel_obj);
      com1 = w.create_object("Com1", panel_obj);
      // The reference stands where slot 1 stands, so bringing slot k to it means moving the
      // content by 100 (k - 1).
      com1->transform().set_local_position(type == HORIZONTAL ? Vec3{kSlotSpacing, 0, 0} : Vec3{0, -kSlotSpacing, 0});
      buttons.assign(1, nullptr);
      locks.assign(1, nullptr);
      for (int k = 1; k < elements; ++k) {
        GameObject* b = w.create_object("Level" + std::to_string(k), content);
        const float at = kSlotSpacing * k;
        b->transform().set_local_position(type == HORIZONTAL ? Vec3{at, 0, 0} : Vec3{0, -at, 0});
        auto* h = b->add_component<LevelUnlockedHandler>();
        h->MyText = w.create_object("Label", b)->add_component<Text>();
        h->Current = w.create_object("Current", b);
        h->Open = w.create_object("Open", b);
        b->add_component<Animator>();
        buttons.push_back(b);
        // The lock markers are separate objects beside the buttons, not children of them, so a
        // marker can show while its button is switched off.
        locks.push_back(w.create_object("Locked" + std::to_string(k), content));
      }
      scroll = panel_obj->add_component<LevelSelectionScroll>();
      scroll->Scroll_Type = type;
      scroll->Com1 = com1;
      scroll->panel = content;
      ctrl = panel_obj->add_component<level_next_controller>();
      // Both lists get the null element 0 as well, which keeps slot k at position k.
      for (GameObject* b : buttons) ctrl->unlocked_levels.push_back(b);
      for (GameObject* l : locks) ctrl->locked_levels.push_back(l);
      ctrl->LevelScript = scroll;
    });
    world.load_scene_now("main_menu");
  }
  // The panel reads the progress and the chapter when it wakes, so both are set before it is
  // switched on.
  void show(int levels_unlocked, int chapter = 1) {
    prefs.set_int("levels_unlocked", levels_unlocked);
    GameManager::ChapterNum = chapter;
    panel_obj->set_active(true);
  }
  LevelUnlockedHandler* slot(int k) const { return buttons[k]->get_component<LevelUnlockedHandler>(); }
  bool animated(int k) const { return buttons[k]->get_component<Animator>()->enabled(); }
  float content_x() const { return content->transform().position().x; }
};

enum class Look { Played, Current, Locked };

TEST(LevelSelection, LaysOutTheChapterFromTheProgress) {
  struct Case {
    int levels_unlocked;
    int chapter;
    int current;  // slot of the level to play next; 0: none
    int open_to;  // slots 1 .. open_to are open (played or current)
    int first_level;
  };
  // Chapter c starts at level 15 (c - 1) + 1. With 16 levels unlocked and chapter 2, level 16
  // falls on slot 1, which becomes current. A current of 0 matches no slot, as the slots start at
  // 1.
  const Case cases[] = {
      {1, 1, 1, 1, 1},      // a new player: slot 1 current, the rest locked
      {9, 1, 9, 9, 1},      // played 1 to 8, 9 next
      {16, 2, 1, 1, 16},    // first level of chapter 2
      {16, 1, 0, 15, 1},    // chapter 1 complete: all open, none current
      {15, 1, 0, 15, 1},    // level 15 next, shown open, not current
      {30, 2, 0, 15, 16},   // chapter 2 complete
      {15, 2, 0, 0, 16},    // chapter 2 not started: all locked
      {5, 2, 0, 0, 16},     // a chapter past the one in progress stays locked
  };
  for (const Case& c : cases) {
    LevelRow row;
    row.show(c.levels_unlocked, c.chapter);
    const std::string where = "levels_unlocked " + std::to_string(c.levels_unlocked) + ", chapter " +
                              std::to_string(c.chapter) + ", slot ";
    for (int k = 1; k <= 15; ++k) {
      // Current is tested first, because the current slot also lies within open_to and would
      // otherwise count as played. For progress 9, slots 1 to 8 are played, 9 is current and 10 to
      // 15 are locked.
      const Look look = k == c.current ? Look::Current : k <= c.open_to ? Look::Played : Look::Locked;
      LevelUnlockedHandler* h = row.slot(k);
      EXPECT_EQ(row.buttons[k]->active_self(), look != Look::Locked) << where << k;
      EXPECT_EQ(row.locks[k]->active_self(), look == Look::Locked) << where << k;
      // A locked slot is checked only for its button and lock marker; the number and label behind
      // it are not part of the rule.
      if (look == Look::Locked) continue;
      EXPECT_EQ(h->MyLevel, c.first_level + k - 1) << where << k;
      EXPECT_EQ(h->MyText->text, std::to_string(c.first_level + k - 1)) << where << k;
      EXPECT_EQ(h->Current->active_self(), look == Look::Current) << where << k;
      EXPECT_EQ(h->Open->active_self(), look == Look::Played) << where << k;
      EXPECT_EQ(row.animated(k), look == Look::Current) << where << k;
    }
    EXPECT_EQ(row.ctrl->LevelsInPanel, 15);
    EXPECT_EQ(row.ctrl->TotalPanels, 1);
    EXPECT_EQ(row.ctrl->count, 1);
    EXPECT_EQ(row.ctrl->level_no, c.levels_unlocked);
    row.frames(2);
    // Slot 1 counts too: it already stands on the reference, a distance of 0, yet its slide is
    // still running after two frames.
    EXPECT_EQ(row.scroll->start, c.current != 0) << where << "a slide starts only toward a current level";
  }
}

TEST(LevelSelection, DirectReturnShowsTheChapterThatHoldsTheNextLevel) {
  struct Case {
    int levels_unlocked;
    int chapter;
  };
  // The chapter is (level - 1) / 15 + 1: 15 gives 1, 16 gives 2, 30 gives 2 and 31 gives 3. A
  // progress of 0 still gives chapter 1.
  for (Case c : {Case{1, 1}, Case{15, 1}, Case{16, 2}, Case{30, 2}, Case{31, 3}, Case{0, 1}}) {
    LevelRow row;
    main_menu_1::IsCameDirect = true;
    // Chapter 7 is none of the expected results, so a chapter left unchanged would fail.
    row.show(c.levels_unlocked, 7);
    EXPECT_EQ(GameManager::ChapterNum, c.chapter) << c.levels_unlocked;
  }
  LevelRow row;
  main_menu_1::IsCameDirect = false;
  row.show(31, 2);
  EXPECT_EQ(GameManager::ChapterNum, 2) << "otherwise the chapter shown stays";
}

// A slide counts frames, not seconds: the same at 60 frames a second and at 50.
TEST(LevelSelection, TheRowSlidesTheCurrentLevelToTheReferenceOverTwentyFrames) {
  for (float dt : {1.0f / 60, 0.02f}) {
    LevelRow row;
    row.show(9);  // slot 9 sits 800 to the right of the reference
    EXPECT_TRUE(row.log_has("Level9"));
    row.frames(1, dt);
    EXPECT_TRUE(row.scroll->start);
    // Slot 9 is at 900 and the reference at 100, so the row has to move 800 to the left.
    EXPECT_FLOAT_EQ(row.scroll->distance, 800);
    EXPECT_FLOAT_EQ(row.scroll->DestPos.x, row.scroll->InitalPos.x - 800);
    // Eleven frames in all, still within the twenty of the slide, so the row must be strictly
    // between its two ends.
    row.frames(10, dt);
    EXPECT_GT(row.content_x(), -800);
    EXPECT_LT(row.content_x(), 0);
    // Now 23 frames in all, a few past the end, so the row must have arrived and stopped.
    row.frames(12, dt);
    EXPECT_FALSE(row.scroll->start);
    EXPECT_NEAR(row.content_x(), -800, 1e-3) << "the last step lands on the reference";
    EXPECT_NEAR(row.buttons[9]->transform().position().x, row.com1->transform().position().x, 1e-3);

    // Closing the panel puts the row back; opening it again slides anew.
    row.panel_obj->set_active(false);
    EXPECT_FLOAT_EQ(row.content_x(), 0);
    row.panel_obj->set_active(true);
    row.frames(30, dt);
    EXPECT_NEAR(row.content_x(), -800, 1e-3);
  }
}

TEST(LevelSelection, AVerticalRowSlidesUp) {
  LevelRow row(16, VERTICAL);
  // Slot 4 is at y = -400 and the reference at -100, so the content rises by 300 while x stays 0.
  row.show(4);
  row.frames(30);
  EXPECT_NEAR(row.content->transform().position().y, 300, 1e-3);
  EXPECT_FLOAT_EQ(row.content_x(), 0);
}

TEST(LevelSelection, ADragStopsTheSlideWhereItIs) {
  LevelRow row;
  row.show(9);
  row.frames(6);
  // The slide must still be running here, or the drag would have nothing to stop and the checks
  // below would prove little.
  ASSERT_TRUE(row.scroll->start);
  row.world.call_method(row.scroll, "StartDrag");
  const float stopped = row.content_x();
  row.frames(30);
  EXPECT_FALSE(row.scroll->start);
  EXPECT_FLOAT_EQ(row.content_x(), stopped);
  // Strictly between the ends: the drag neither puts the row back nor jumps it to its goal.
  EXPECT_LT(stopped, 0);
  EXPECT_GT(stopped, -800);
}

TEST(LevelSelection, PageButtonsWrapAroundThePages) {
  LevelRow one;
  one.show(9);
  for (const char* op : {"next_btn_click", "pre_btn_click"}) {
    one.world.call_method(one.ctrl, op);
    EXPECT_EQ(one.ctrl->count, 1) << op << " with a single page";
  }
  // A press clicks even when the page stays the same.
  EXPECT_EQ(one.clicks(), 2);

  LevelRow pages(6);  // five slots: three pages of a chapter
  pages.show(7);
  // Fifteen levels over five slots make three pages.
  EXPECT_EQ(pages.ctrl->TotalPanels, 3);
  // 7 / 5 = 1.4, which counts as page 2, the page that holds levels 6 to 10.
  EXPECT_FLOAT_EQ(pages.ctrl->panel_no, 1.4f);
  EXPECT_EQ(pages.ctrl->count, 2);
  pages.ctrl->next_btn_click();
  EXPECT_EQ(pages.ctrl->count, 3);
  pages.ctrl->next_btn_click();
  EXPECT_EQ(pages.ctrl->count, 1);
  pages.ctrl->pre_btn_click();
  EXPECT_EQ(pages.ctrl->count, 3);

  pages.prefs.set_int("levels_unlocked", 3);
  const int clicks = pages.clicks();
  pages.world.call_method(pages.ctrl, "level_reset");
  // The page is worked out again from the new progress, 3 / 5, which is page 1, so the page 3
  // reached above is dropped.
  EXPECT_EQ(pages.ctrl->count, 1);
  EXPECT_EQ(pages.clicks(), clicks + 1);
  EXPECT_EQ(pages.slot(3)->MyLevel, 3) << "level_reset does not lay out again";
}

TEST(LevelSelection, SwipesTurnThePageOnlyWhenMostlySideways) {
  struct Case {
    Vec2 from, to;
    int count;  // page after the swipe, from page 2 of 3
    const char* logged;
  };
  // The first two paths go 300 sideways and 20 up or down; the third goes 30 sideways and 300 up.
  // The logged word names the side the page comes from, not the way the finger moves: a rightward
  // swipe logs "left swipe".
  const Case cases[] = {
      {{100, 300}, {400, 320}, 1, "left swipe"},   // rightward: previous page
      {{400, 300}, {100, 280}, 3, "right swipe"},  // leftward: next page
      {{200, 100}, {230, 400}, 2, nullptr},        // upward: nothing
      {{200, 300}, {200, 300}, 2, nullptr},        // a tap: nothing
  };
  for (const Case& c : cases) {
    LevelRow row(6);
    row.show(7);
    // Page 2 of 3 has a neighbour on each side, so the two directions give different pages without
    // wrapping.
    ASSERT_EQ(row.ctrl->count, 2);
    Touches& touches = Touches::of(row.world);
    touches.press(0, c.from);
    touches.release(0, c.to);
    // Swipe() is polled after each of four frames, giving it time to see both the press and the
    // release; the count must still change by one page at most.
    for (int i = 0; i < 4; ++i) {
      row.frames(1);
      row.ctrl->Swipe();
    }
    EXPECT_EQ(row.ctrl->count, c.count) << c.to.x;
    EXPECT_EQ(row.log_has("left swipe"), c.logged && std::string(c.logged) == "left swipe") << c.to.x;
    EXPECT_EQ(row.log_has("right swipe"), c.logged && std::string(c.logged) == "right swipe") << c.to.x;
  }
}

TEST(LevelSelection, RowsShorterThanAChapterOrBadlyFilledDoNotReadOutOfRange) {
  LevelRow empty(1);  // element 0 only: no slot at all
  empty.show(9);
  EXPECT_TRUE(empty.log_has("no level buttons"));
  // Asks for the layout a second time with no slots, which must return without touching the null
  // element 0.
  empty.world.call_method(empty.ctrl, "CheckLockUnlockNew");

  LevelRow short_locks;
  // Leaves elements 0 to 3, so slots 4 to 15 have a button in the list but no lock marker.
  short_locks.ctrl->locked_levels.resize(4);
  short_locks.show(9);
  EXPECT_TRUE(short_locks.buttons[9]->active_self());
  // Slot 12 lies past the progress of 9, so its button is switched off even without a marker in
  // the list.
  EXPECT_FALSE(short_locks.buttons[12]->active_self());
  EXPECT_TRUE(short_locks.locks[12]->active_self()) << "untouched: not in the list";
}

TEST(ChapterSelection, ChaptersOpenEveryFifteenLevels) {
  struct Case {
    int levels_unlocked;  // -1: missing
    int open;             // entries 0 .. open-1 open
  };
  // The number open is levels / 15 + 1, at most 3: 14 gives 1, 15 gives 2, 30 gives 3, and 200 is
  // cut to 3. Missing progress counts as 0 and opens the first chapter.
  for (Case c : {Case{-1, 1}, Case{1, 1}, Case{14, 1}, Case{15, 2}, Case{29, 2}, Case{30, 3}, Case{200, 3}}) {
    test::MenuFixture f;
    if (c.levels_unlocked >= 0) f.prefs.set_int("levels_unlocked", c.levels_unlocked);
    std::vector<GameObject*> open, locked;
    mission_sel_locking* chapters = nullptr;
    // The builder captures these locals by reference, which holds because load_scene_now below
    // runs it while they are still in scope.
    f.world.register_scene("main_menu", [&](World& w) {
      f.add_camera(w);
      GameObject* panel = test::MenuFixture::panel(w, "ChapterSelection");
      chapters = panel->add_component<mission_sel_locking>();
      for (int i = 0; i < 4; ++i) {
        open.push_back(w.create_object("Open" + std::to_string(i), panel));
        locked.push_back(w.create_object("Locked" + std::to_string(i), panel));
        chapters->mission_unlocked.push_back(open.back());
        chapters->mission_locked.push_back(locked.back());
      }
    });
    f.world.load_scene_now("main_menu");
    chapters->game_object().set_active(true);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(open[i]->active_self(), i < c.open) << c.levels_unlocked << " entry " << i;
      EXPECT_EQ(locked[i]->active_self(), i >= c.open) << c.levels_unlocked << " entry " << i;
    }
    // The fourth pair keeps the active state it was created with, so neither list is processed
    // past its third entry.
    EXPECT_TRUE(open[3]->active_self() && locked[3]->active_self()) << "only the first three entries";
    // Opening the panel gives three clicks whatever the progress, so the number does not follow
    // the chapters opened.
    EXPECT_EQ(f.clicks(), 3);
    EXPECT_EQ(chapters->levels_unlocked, std::max(0, c.levels_unlocked));
  }
}

// Progress 40 would open three chapters, but there is one open entry and no locked list, so both
// lists have to be checked for length. add_camera is not called here, so no sound log takes the
// clicks either.
TEST(ChapterSelection, FewerEntriesThanThreeShowWhatThereIs) {
  test::MenuFixture f;
  f.prefs.set_int("levels_unlocked", 40);
  GameObject* panel = test::MenuFixture::panel(f.world, "ChapterSelection");
  auto* chapters = panel->add_component<mission_sel_locking>();
  GameObject* only = f.world.create_object("Open0", panel);
  chapters->mission_unlocked.push_back(only);
  panel->set_active(true);
  EXPECT_TRUE(only->active_self());
}

}  // namespace
