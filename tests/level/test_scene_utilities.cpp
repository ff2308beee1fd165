/*
 * Exercises small scene behaviours one by one: followers, timed hiding, group switching, a
 * survivor of scene loads, texture scrolling, a sliding panel and a frame rate label. Each case
 * builds a fresh fixture, wires public fields as a scene would, then advances frames or seconds
 * and reads the result back. Several behaviours act when their object is activated, so those
 * fixtures keep the object off until the fields are set. Setting the time scale to 0 separates the
 * behaviours that use game time from the sliding panel, which goes on moving while the game is
 * stopped.
 */
#include <gtest/gtest.h>

#include "fixture.h"
#include "level/check.h"
#include "level/curve_move.h"
#include "level/disable_after.h"
#include "level/hudfps.h"
#include "level/infinite_object.h"
#include "level/mob_camera_follow.h"
#include "level/move_in_forward_with_player.h"
#include "level/objects_enabling_or_disabling.h"
#include "level/uvs.h"
#include "platform/services/application.h"

using namespace platform;

namespace {

TEST(MoveInForwardWithPlayer, TakesTheTargetsZOnly) {
  test::GameFixture f;
  GameObject* target = f.object("character");
  auto* follow = f.object("holder")->add_component<MoveInForwardWithPlayer>();
  // All three coordinates differ from the target's, so a copied x or y would show up.
  follow->transform().set_position({3, 7, -1});
  f.frames(2);
  EXPECT_EQ(follow->transform().position(), (Vec3{3, 7, -1})) << "no target yet: stays";
  follow->target = target;
  target->transform().set_position({-5, 1, 42});
  f.frames(1);
  EXPECT_EQ(follow->transform().position(), (Vec3{3, 7, 42}));
  EXPECT_EQ(follow->NewPos, (Vec3{3, 7, 42}));
}

TEST(DisableAfter, HidesItsObjectAfterTheTimerOfEachActivation) {
  test::GameFixture f;
  GameObject* o = f.object("hint");
  // The countdown starts on activation, so the object is off while Timer gets its value.
  o->set_active(false);
  o->add_component<DisableAfter>()->Timer = 3;
  o->set_active(true);
  f.seconds(2.9f);
  EXPECT_TRUE(o->active_self());
  f.seconds(0.2f);
  EXPECT_FALSE(o->active_self());

  o->set_active(true);
  f.seconds(2);
  o->set_active(false);
  o->set_active(true);  // shown again: a fresh 3 s
  // This is 3.5 s after the earlier activation but only 1.5 s after the latest one. The next wait
  // brings the latter to 3.1 s, just past the timer.
  f.seconds(1.5f);
  EXPECT_TRUE(o->active_self()) << "the earlier activation's timer no longer counts";
  f.seconds(1.6f);
  EXPECT_FALSE(o->active_self());

  o->set_active(true);
  f.world.set_time_scale(0);
  f.seconds(10);
  EXPECT_TRUE(o->active_self()) << "game time stands still";
}

// A panel whose switch controls one single object and one group in each direction, plus a canvas
// mode. The starting state is the opposite of the shown state, so each part has to change for
// shown_state to become true.
struct SwitchScene : test::GameFixture {
  GameObject* owner = object("panel");
  GameObject* on = object("on");
  GameObject* off = object("off");
  std::vector<GameObject*> many_on{object("on1"), object("on2")};
  std::vector<GameObject*> many_off{object("off1"), object("off2")};
  GameObject* canvas_obj = object("canvas");
  Canvas* canvas = canvas_obj->add_component<Canvas>();
  ObjectsEnablingOrDisabling* sw = nullptr;

  explicit SwitchScene(bool need_on_deactivate) {
    // Activation does the switching, so the owner stays off until the fields are wired.
    owner->set_active(false);
    sw = owner->add_component<ObjectsEnablingOrDisabling>();
    on->set_active(false);
    for (auto* o : many_on) o->set_active(false);
    sw->EnableWithThis = on;
    sw->DisableWithThis = off;
    for (auto* o : many_on) sw->EnableWithThisMultiple.push_back(o);
    for (auto* o : many_off) sw->DisableWithThisMultiple.push_back(o);
    sw->EnableWithThisMultiple.push_back(nullptr);  // unset entries are skipped
    sw->canvasChange = true;
    sw->_canvas = canvas;
    canvas->render_mode = CanvasRenderMode::ScreenSpaceCamera;
    sw->NeedOnDeactivate = need_on_deactivate;
  }
  // Holds only when every part has switched. A half-done switch satisfies neither this nor
  // reversed_state, so a failure cannot pass for the other state.
  bool shown_state() const {
    return on->active_self() && !off->active_self() && many_on[0]->active_self() && many_on[1]->active_self() &&
           !many_off[0]->active_self() && !many_off[1]->active_self() &&
           canvas->render_mode == CanvasRenderMode::ScreenSpaceOverlay;
  }
  bool reversed_state() const {
    return !on->active_self() && off->active_self() && !many_on[0]->active_self() && !many_on[1]->active_self() &&
           many_off[0]->active_self() && many_off[1]->active_self() &&
           canvas->render_mode == CanvasRenderMode::ScreenSpaceCamera;
  }
};

TEST(ObjectsEnablingOrDisabling, SwitchesGroupsWithItsObjectAndReversesOnlyWhenAsked) {
  {
    SwitchScene s(true);
    s.owner->set_active(true);
    EXPECT_TRUE(s.shown_state());
    s.owner->set_active(false);
    EXPECT_TRUE(s.reversed_state());
  }
  {
    SwitchScene s(false);
    s.owner->set_active(true);
    EXPECT_TRUE(s.shown_state());
    s.owner->set_active(false);
    EXPECT_TRUE(s.shown_state()) << "without NeedOnDeactivate the hide leaves everything as it is";
  }
}

TEST(ObjectsEnablingOrDisabling, LevelStartShowsOnlyTheEquippedCharacter) {
  test::GameFixture f;
  // The stored number is used as an index into MyChars, so 2 shows char2.
  f.prefs.set_int("weapon_sel_1", 2);
  GameObject* owner = f.object("switch");
  owner->set_active(false);
  auto* sw = owner->add_component<ObjectsEnablingOrDisabling>();
  sw->IsLevelStart = true;
  std::vector<GameObject*> chars;
  for (int i = 0; i < 4; ++i) chars.push_back(f.object(("char" + std::to_string(i)).c_str()));
  for (auto* c : chars) sw->MyChars.push_back(c);
  owner->set_active(true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(chars[i]->active_self(), i == 2) << i;

  // Only indices 0 to 3 exist. With 6 the switch logs a message and hides everyone, including
  // char2, which was on until now.
  f.prefs.set_int("weapon_sel_1", 6);
  owner->set_active(false);
  // The stored choice is read on activation, so the owner has to go off and on again for the new
  // value to count.
  owner->set_active(true);
  EXPECT_TRUE(f.log.contains("No character to show for weapon 6"));
  for (auto* c : chars) EXPECT_FALSE(c->active_self());
}

TEST(InfiniteObject, TheFirstSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  test::GameFixture f;
  // Both scenes create their own Music object, so every load brings a second copy that has to give
  // way.
  f.world.register_scene("1", [](World& w) { w.create_object("Music")->add_component<infinite_object>(); });
  f.world.register_scene("main_menu", [](World& w) { w.create_object("Music")->add_component<infinite_object>(); });
  f.world.load_scene_now("1");
  GameObject* first = f.world.find("Music");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(infinite_object::objCreated);
  // Kept so that the survivor can be compared by identity. A count of one alone would also fit the
  // new copy replacing the first.
  Ref<GameObject> kept(first);
  for (const char* scene : {"main_menu", "1"}) {
    f.world.load_scene(scene);
    // The frames let the requested load happen and the surplus copy go before anything is counted.
    f.frames(2);
    std::vector<infinite_object*> all;
    f.world.find_objects_of_type(all);
    ASSERT_EQ(all.size(), 1u) << scene;
    EXPECT_EQ(&all[0]->game_object(), kept.get());
  }
}

TEST(Uvs, ScrollsTheMainTextureOfMaterialOneOneUnitPerSecond) {
  test::GameFixture f;
  GameObject* o = f.object("belt");
  auto* r = o->add_component<MeshRenderer>();
  // Two slots are needed because the scroller writes to material 1 by default, and slot 0 serves
  // as the untouched control.
  r->materials.resize(2);
  auto* uvs = o->add_component<Uvs>();
  EXPECT_EQ(uvs->MyRender.get(), r);
  // 60 default frames make one second, hence an offset of 1.
  f.frames(60);
  const Vec2 at = r->texture_offset(1, "_MainTex");
  EXPECT_NEAR(at.x, 1, 1e-3);
  EXPECT_EQ(at.y, 0);
  EXPECT_EQ(r->texture_offset(0, "_MainTex"), (Vec2{0, 0})) << "only its own material number";

  r->set_enabled(false);
  // Another half second takes the internal offset to 1.5 while the texture keeps the 1 written
  // last.
  f.frames(30);
  EXPECT_NEAR(r->texture_offset(1, "_MainTex").x, 1, 1e-3) << "not written while the renderer is off";
  EXPECT_NEAR(uvs->uvOffset.x, 1.5f, 1e-3) << "but the offset keeps advancing";
  r->set_enabled(true);
  f.frames(1);
  // The first frame with the renderer on writes the whole advanced offset, 1.5 plus one frame, so
  // the texture jumps instead of resuming from 1.
  EXPECT_NEAR(r->texture_offset(1, "_MainTex").x, 1.5f + 1.0f / 60, 1e-3);
}

// A panel resting at x = 10 that slides in from 200 to the left, with one object to reveal on the
// way and a rate-us panel that starts hidden.
struct SlideScene : test::GameFixture {
  GameObject* panel = object("panel");
  GameObject* rate_us = object("rate_us");
  GameObject* next = object("next");
  curveMove* slide = nullptr;
  SlideScene() {
    rate_us->set_active(false);
    panel->transform().set_local_position({10, 5, 0});
    slide = panel->add_component<curveMove>();
    slide->next_obj.push_back(next);
    slide->RateUsPanel = rate_us;
  }
  float x() const { return panel->transform().local_position().x; }
};

TEST(CurveMove, SlidesInFromTheLeftOnEveryShowAndRevealsNextObjectsOnce) {
  SlideScene s;
  s.frames(1);  // start: jumps 200 to the left
  EXPECT_FLOAT_EQ(s.x(), -190);
  EXPECT_FALSE(s.next->active_self());
  EXPECT_EQ(s.slide->targetToReach, (Vec3{10, 5, 0}));
  s.seconds(1);
  EXPECT_NEAR(s.x(), 10, 1e-3);
  EXPECT_TRUE(s.next->active_self());

  // next_obj comes on once per slide, when progress first reaches 0.4.
  s.next->set_active(false);
  s.frames(5);
  EXPECT_FALSE(s.next->active_self());

  s.panel->set_active(false);
  s.panel->set_active(true);
  // No frame has run since the panel came back, so the activation itself must have moved it and
  // reset the progress.
  EXPECT_NEAR(s.x(), -190, 1e-3) << "shown again: 200 to the left of its rest";
  EXPECT_EQ(s.slide->incrementStep, 0);
  bool seen_before = false, seen_after = false;
  while (s.slide->incrementStep < 1) {
    // Progress is read before the frame runs. The frame that crosses 0.4 therefore still counts as
    // before, and the reveal is expected in the first frame that begins at 0.4 or more.
    const float step = s.slide->incrementStep;
    s.frames(1);
    (step < 0.4f ? seen_before : seen_after) |= s.next->active_self();
  }
  EXPECT_FALSE(seen_before);
  EXPECT_TRUE(seen_after);
}

TEST(CurveMove, HoldsStillWhileTheRateUsPanelIsShown) {
  SlideScene s;
  // Stops partway through the slide, where both position and progress would still change if the
  // panel did not hold them.
  s.frames(10);
  const float held = s.x();
  const float step = s.slide->incrementStep;
  s.rate_us->set_active(true);
  s.frames(30);
  EXPECT_EQ(s.x(), held);
  EXPECT_EQ(s.slide->incrementStep, step);
  s.rate_us->set_active(false);
  s.frames(1);
  EXPECT_GT(s.x(), held);
}

TEST(CurveMove, APausedSlideTakesFortyFrames) {
  SlideScene s;
  s.world.set_time_scale(0);
  // The count begins at 1 because this frame already contains a step.
  s.frames(1);  // start, then the first paused step
  int frames = 1;
  // Adding up float steps can end just short of 1, which would cost a 41st frame, so the limit is
  // slightly lower. The cap of 100 ends the loop if the slide never finishes.
  while (s.slide->incrementStep < 1 - 1e-4f && frames < 100) {
    s.frames(1);
    ++frames;
  }
  EXPECT_EQ(frames, 40);
  EXPECT_NEAR(s.x(), 10, 1e-3);

  // Moved far off first, to show that the method restores the remembered rest position and not the
  // current one.
  s.panel->transform().set_local_position({99, 0, 0});
  s.world.call_method(s.slide, "set_defined_pos");
  EXPECT_EQ(s.panel->transform().local_position(), (Vec3{10, 5, 0}));
}

TEST(Check, SwitchesTheAnimatorBackOn) {
  test::GameFixture f;
  GameObject* o = f.object("coin");
  auto* anim = o->add_component<Animator>();
  auto* c = o->add_component<check>();
  f.frames(1);
  EXPECT_EQ(c->anim.get(), anim);
  anim->set_enabled(false);
  f.frames(1);
  EXPECT_TRUE(anim->enabled());
}

TEST(MobCameraFollow, RemembersTheActiveCharacter) {
  test::GameFixture f;
  GameObject* a = f.object("a");
  a->set_tag("Player");
  auto* follow = f.object("camera")->add_component<mobCameraFollow>();
  f.frames(1);
  EXPECT_EQ(follow->target.get(), a);
  // With a off, b is the only active object tagged Player when the look-up runs again.
  a->set_active(false);
  GameObject* b = f.object("b");
  b->set_tag("Player");
  f.world.call_method(follow, "UpdatePlayerTarget");
  EXPECT_EQ(follow->target.get(), b);
}

// Replaces the global application service with one whose development flag is chosen by the case,
// and puts the old one back afterwards.
struct FpsScene : test::GameFixture {
  DesktopApplication app;
  GameObject* label_obj = object("fps");
  Text* label = label_obj->add_component<Text>();
  // Static because it is called while app is still being initialised, before the rest of the scene
  // exists.
  static DesktopApplicationSettings settings(bool dev) {
    DesktopApplicationSettings s;
    s.development_build = dev;
    return s;
  }
  explicit FpsScene(bool dev) : app(settings(dev)) {
    // The service is swapped before HUDFPS is added, so the component cannot see the previous
    // application's flag.
    saved = services().app;
    services().app = &app;
    label_obj->add_component<HUDFPS>();
  }
  // Runs before the members are destroyed, so the global pointer is restored while app still
  // exists.
  ~FpsScene() { services().app = saved; }
  Application* saved;
};

TEST(HUDFPS, DevelopmentBuildShowsTheRateEachIntervalInItsColour) {
  struct Case {
    float frame;
    const char* text;
    Color color;
  };
  const Case cases[] = {
      {1.0f / 60, "60.00 FPS", Color{0, 1, 0, 1}},
      {1.0f / 20, "20.00 FPS", Color{1, 0.9215686f, 0.0156863f, 1}},
      {1.0f / 8, "8.00 FPS", Color{1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FpsScene s(true);
    // The first frame switches the label on but gives no reading. The text appears once about a
    // second has been measured.
    s.frames(1, c.frame);
    EXPECT_TRUE(s.label->enabled());
    EXPECT_EQ(s.label->text, "");
    s.seconds(1.01f, c.frame);
    EXPECT_EQ(s.label->text, c.text);
    EXPECT_EQ(s.label->color, c.color);
  }
}

TEST(HUDFPS, ReleaseBuildHidesTheLabelAndStoppedGameCountsNothing) {
  {
    FpsScene s(false);
    // 90 frames are 1.5 s, long enough for a development build to have shown a reading.
    s.frames(90);
    EXPECT_FALSE(s.label->enabled());
    EXPECT_EQ(s.label->text, "");
  }
  {
    FpsScene s(true);
    s.frames(1);
    s.world.set_time_scale(0);
    // More than three real seconds pass here, so an interval measured in real time would have
    // produced a text.
    s.frames(200);
    EXPECT_EQ(s.label->text, "") << "no readings while the game is stopped";
  }
}

}  // namespace
