/*
 * Checks how an Animator plays keyed clips onto a panel, reports their end and switches clips when
 * bool parameters change. The fixture builds the panel; a test starts a clip, advances the world
 * with run, then reads the pose back from the panel's components. Poses move on with world.step,
 * so frame length, time scale and the enabled flag all shape the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/animator.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace platform::testing {
namespace {

// Reading an unset name gives false without adding it. Setting a name again overwrites its entry,
// so three calls on two names leave two entries.
TEST(Animator, BoolParameters) {
  Animator a;
  EXPECT_FALSE(a.get_bool("run"));
  EXPECT_FALSE(a.has_bool("run"));
  a.set_bool("run", true);
  a.set_bool("dead", false);
  a.set_bool("run", true);
  EXPECT_TRUE(a.get_bool("run"));
  EXPECT_TRUE(a.has_bool("dead"));
  EXPECT_EQ(a.bools.size(), 2u);
  a.set_bool("run", false);
  EXPECT_FALSE(a.get_bool("run"));
}

AnimationTrack track(AnimatedProperty p, std::vector<AnimationKey> keys) {
  AnimationTrack t;
  t.property = p;
  t.keys = std::move(keys);
  return t;
}

// A panel with an animator: "slide" moves it from x 0 to 300 in 0.5 s and
// fades it in; "pulse" scales it up and back over 0.2 s, looping.
class AnimatorTest : public UiTest {
 protected:
  // The Text sits beside the Image that make_element gave the panel, so one Alpha track can be
  // checked on both colors. Clip order matters: a later test reaches pulse as clips[1].
  AnimatorTest() {
    panel = make_element(canvas_object, "panel", {0, 0}, {200, 100});
    label = panel->add_component<Text>();
    anim = panel->add_component<Animator>();
    AnimationClip slide;
    slide.name = "slide";
    slide.tracks.push_back(track(AnimatedProperty::PositionX, {{0, 0}, {0.5f, 300}}));
    slide.tracks.push_back(track(AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}}));
    AnimationClip pulse;
    pulse.name = "pulse";
    pulse.loop = true;
    pulse.tracks.push_back(track(AnimatedProperty::Scale, {{0, 1}, {0.1f, 1.5f}, {0.2f, 1}}));
    anim->clips = {slide, pulse};
    anim->add_finished_listener([this] { ++finished_calls; });
  }
  float x() { return panel->get_component<RectElement>()->anchored_position().x; }
  // Steps whole frames until the time is covered, so it can overshoot by part of a frame: 0.26 s
  // at 1/60 takes 16 steps, about 0.267 s. The 1e-4 slack keeps rounding in the summed t from
  // adding a step.
  void run(float seconds, float frame = kFrame) {
    for (float t = 0; t < seconds - 1e-4f; t += frame) world.step(frame);
  }

  GameObject* panel = nullptr;
  Text* label = nullptr;
  Animator* anim = nullptr;
  int finished_calls = 0;
};

TEST_F(AnimatorTest, AClipMovesAndFadesThenHoldsItsEndAndReportsOnce) {
  for (float frame : {1.0f / 60, 0.02f}) {
    SCOPED_TRACE(frame);
    // Both rounds share one animator, so the count starts over and the second play begins from a
    // finished clip.
    finished_calls = 0;
    anim->play("slide");
    EXPECT_EQ(anim->state, "slide");
    EXPECT_TRUE(anim->is_playing());
    EXPECT_FLOAT_EQ(x(), 0) << "the first pose at once";
    EXPECT_FLOAT_EQ(panel->get_component<Image>()->color.a, 0);
    run(0.26f, frame);
    EXPECT_NEAR(x(), 600 * 0.26f, 600 * frame);  // 600 a second
    EXPECT_FLOAT_EQ(label->color.a, 1);
    EXPECT_FALSE(anim->finished());
    run(0.3f, frame);
    EXPECT_FLOAT_EQ(x(), 300);
    EXPECT_TRUE(anim->finished());
    EXPECT_FALSE(anim->is_playing());
    // The clip already ended during the run above, 0.5 s into about 0.56; these extra frames would
    // show a second report.
    run(0.2f, frame);
    EXPECT_EQ(finished_calls, 1);
  }
}

TEST_F(AnimatorTest, FinishedBindingsRunAndRestartPlaysAgain) {
  GameObject* notes_object = world.create_object("notes");
  auto* notes = notes_object->add_component<Notes>();
  anim->on_finished.push_back(binding_to(notes_object, "note", "slid in"));
  anim->play("slide");
  run(0.6f);
  EXPECT_EQ(notes->calls, std::vector<std::string>{"slid in"});
  anim->restart();
  EXPECT_FLOAT_EQ(x(), 0);
  EXPECT_FALSE(anim->finished());
  run(0.6f);
  EXPECT_EQ(notes->calls.size(), 2u);
  EXPECT_EQ(finished_calls, 2);

  // Playing a clip while it plays starts it over.
  anim->play("slide");
  // Half way, x is near 150, so the 0 below has to come from the second play.
  run(0.25f);
  anim->play("slide");
  EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(AnimatorTest, ALoopNeverFinishes) {
  anim->play("pulse");
  // Half way to the key at 0.1 s: 1 + 0.5 * 0.5 = 1.25.
  run(0.05f);
  EXPECT_NEAR(panel->transform().local_scale().x, 1.25f, 0.01f);
  EXPECT_EQ(panel->transform().local_scale().z, 1) << "only x and y";
  run(1.0f);
  EXPECT_TRUE(anim->is_playing());
  EXPECT_FALSE(anim->finished());
  EXPECT_LT(anim->clip_time(), 0.2f);
  EXPECT_EQ(finished_calls, 0);
}

TEST_F(AnimatorTest, DisablingPausesAndEnablingPlaysTheEntryClip) {
  anim->play("slide");
  run(0.1f);
  anim->set_enabled(false);
  const float held = x();
  run(0.5f);
  EXPECT_FLOAT_EQ(x(), held);
  anim->set_enabled(true);  // no entry clip: carries on
  run(0.1f);
  EXPECT_GT(x(), held);

  anim->play_on_enable = "slide";
  // Slide has now had about 0.7 s of enabled time, more than its 0.5, so it rests at 300. Playing
  // from 0 again shows that enabling started the entry clip.
  run(0.5f);
  anim->set_enabled(false);
  anim->set_enabled(true);
  EXPECT_TRUE(anim->is_playing());
  EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(AnimatorTest, ParametersPlayTheirTransitionsWhenTheyChange) {
  anim->clips[1].loop = false;
  anim->transitions = {{"move_out", true, "slide"}, {"move_back", true, "pulse"}};
  anim->set_bool("move_out", true);
  EXPECT_EQ(anim->state, "slide");
  run(0.1f);
  const float t = anim->clip_time();
  anim->set_bool("move_out", true);  // no change: keeps playing
  EXPECT_FLOAT_EQ(anim->clip_time(), t);
  // No transition waits for move_out to be false, so the switch to pulse comes from move_back.
  anim->set_bool("move_out", false);
  anim->set_bool("move_back", true);
  EXPECT_EQ(anim->state, "pulse");
  EXPECT_TRUE(anim->get_bool("move_back"));
}

TEST_F(AnimatorTest, RunsInRealTimeWhenAskedWhileTheGameIsPaused) {
  world.set_time_scale(0);
  anim->play("slide");
  run(0.2f);
  EXPECT_FLOAT_EQ(x(), 0);
  // Set in mid-clip: the paused 0.2 s is not caught up, so x reaches 600 * 0.2 = 120, not 240.
  anim->unscaled_time = true;
  run(0.2f);
  EXPECT_NEAR(x(), 120, 6);
}

TEST_F(AnimatorTest, AnUnknownClipIsLoggedAndOnlyNamesTheState) {
  ScopedLogCapture log;
  anim->play("slide");
  run(0.1f);
  // Slide is still running here, so the failed lookup also has to stop it.
  anim->play("slid");
  EXPECT_TRUE(logged(log, "no clip \"slid\""));
  EXPECT_EQ(anim->state, "slid");
  EXPECT_FALSE(anim->is_playing());

  // Without clips a state name is all there is, as before: nothing logged.
  Animator bare;
  ScopedLogCapture quiet;
  bare.play("Idle");
  EXPECT_EQ(bare.state, "Idle");
  EXPECT_TRUE(quiet.lines().empty());
}

TEST(AnimationTrack, SamplesBetweenAndBeyondItsKeys) {
  // Two keys share time 1, which makes a jump: at 1 the later key gives 40, and 1.5 is half way
  // from 40 to 0. Times outside the keys take the nearest end, so 0 gives 10 and 3 gives 0.
  AnimationTrack t = track(AnimatedProperty::PositionY, {{0.5f, 10}, {1, 20}, {1, 40}, {2, 0}});
  struct Case {
    float time, value;
  };
  for (Case c : {Case{0, 10}, {0.75f, 15}, {1, 40}, {1.5f, 20}, {3, 0}}) EXPECT_FLOAT_EQ(t.sample(c.time), c.value) << c.time;
  EXPECT_FLOAT_EQ(AnimationTrack{}.sample(1), 0);
}

}  // namespace
}  // namespace platform::testing
