/*
 * Checks how stored volumes and mute flags reach audio sources, and how the sliders and switch
 * pictures of the settings keep in step with them. Volumes live in the preference store under a
 * music and a sound key, and are mirrored in static fields of GameManager1 that the sliders write
 * and AudioPause reads. Because those fields are static they outlive a fixture, so tests set the
 * ones they depend on. Components that read their settings on activation are built on an inactive
 * object, configured, and then switched on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/audio_pause.h"
#include "audio/music_sound_on_off.h"
#include "audio/music_value.h"
#include "audio/sound_value.h"
#include "audio/sprite_switch.h"
#include "audio_scene.h"
#include "platform/ui/slider.h"

using namespace platform;

namespace {

// Music is divided by 1.5 and sound is taken as it stands: a stored 0.6 gives 0.4 for music and
// 0.6 for sound. A missing key reads as 0.
TEST(VolumeFollower, SetsItsSourcesToTheStoredVolumeMusicAtTwoThirds) {
  struct Case {
    bool music;
    bool stored;
    float value, expected;
  };
  const Case cases[] = {
      {true, true, 0.6f, 0.4f}, {false, true, 0.6f, 0.6f}, {true, true, 1.0f, 1.0f / 1.5f},
      {true, false, 0, 0},      {false, false, 0, 0},  // missing: silent until a slider or the first run writes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " value " << c.value);
    test::GameFixture f;
    const char* key = c.music ? "music_value" : "sound_value";
    if (c.stored) f.prefs.set_float(key, c.value);
    GameObject* o = f.object("speaker");
    // The follower applies the volume as soon as it is added to an active object. Keeping the
    // object inactive lets isMusic be set first, so the first read already uses the right key.
    o->set_active(false);
    auto* a = o->add_component<AudioSource>();
    auto* b = o->add_component<AudioSource>();
    o->add_component<music_sound_on_off>()->isMusic = c.music;
    o->set_active(true);
    EXPECT_FLOAT_EQ(a->volume, c.expected);
    EXPECT_FLOAT_EQ(b->volume, c.expected);
  }
}

TEST(VolumeFollower, FollowsAChangeWithinAFrameEvenWhileTheGameIsStopped) {
  test::GameFixture f;
  f.prefs.set_float("sound_value", 0.5f);
  GameObject* o = f.object("speaker");
  auto* a = o->add_component<AudioSource>();
  auto* follow = o->add_component<music_sound_on_off>();
  EXPECT_FLOAT_EQ(a->volume, 0.5f) << "applied when added";
  // With the time scale at 0 game time stands still, but frames still run, and the follower must
  // act in them; otherwise a slider moved in the pause panel would have no effect until the game
  // resumed.
  f.world.set_time_scale(0);
  f.prefs.set_float("sound_value", 0.2f);
  f.frames(1);
  EXPECT_FLOAT_EQ(a->volume, 0.2f);

  auto* late = o->add_component<AudioSource>();
  f.frames(1);
  // The volume of 1 is what the new source started with: the follower goes through the list it
  // gathered earlier and does not search its object again each frame.
  EXPECT_FLOAT_EQ(late->volume, 1.0f) << "a source added later is collected at the next activation";
  o->set_active(false);
  o->set_active(true);
  EXPECT_EQ(follow->AudioSources.size(), 2u);
  EXPECT_FLOAT_EQ(late->volume, 0.2f);
}

// The follower keeps the value it read until the store is written: each way
// of changing what it would read must reach the sources in the next frame.
TEST(VolumeFollower, HearsEveryWayTheStoredVolumeChanges) {
  struct Case {
    const char* what;
    std::function<void(test::GameFixture&, music_sound_on_off&, MemoryPreferenceStore&)> change;
    float expected;
  };
  // The expected values all differ from the starting 0.5, so a follower that missed a change
  // fails. Turning it into a music follower makes it read the other key: 0.9 / 1.5 = 0.6.
  const Case cases[] = {
      {"set", [](auto& f, auto&, auto&) { f.prefs.set_float("sound_value", 0.2f); }, 0.2f},
      {"in a batch", [](auto& f, auto&, auto&) { f.prefs.batch().set_float("sound_value", 0.3f).commit(); }, 0.3f},
      {"deleted", [](auto& f, auto&, auto&) { f.prefs.delete_key("sound_value"); }, 0.0f},
      {"made music", [](auto&, auto& follow, auto&) { follow.isMusic = true; }, 0.6f},
      {"another store installed", [](auto&, auto&, auto& other) { services().prefs = &other; }, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture f;
    MemoryPreferenceStore other;
    other.set_float("sound_value", 0.7f);
    f.prefs.set_float("sound_value", 0.5f);
    f.prefs.set_float("music_value", 0.9f);
    GameObject* o = f.object("speaker");
    auto* a = o->add_component<AudioSource>();
    auto* follow = o->add_component<music_sound_on_off>();
    // These frames let the follower settle on the value it read, so that the change below is met
    // by a kept value and not by a first read.
    f.frames(2);
    ASSERT_FLOAT_EQ(a->volume, 0.5f);
    a->volume = 1;  // set elsewhere: put back at the next frame
    f.frames(1);
    EXPECT_FLOAT_EQ(a->volume, 0.5f);
    c.change(f, *follow, other);
    f.frames(1);
    EXPECT_FLOAT_EQ(a->volume, c.expected);
  }
}

TEST(VolumeFollower, OnlyAMusicFollowerPlaysTheVictoryClip) {
  for (bool music : {true, false}) {
    test::AudioScene s;
    // Both volumes are stored and equal, so the missing fanfare in the sound case comes from
    // isMusic and not from silence.
    s.prefs.set_float("music_value", 0.9f);
    s.prefs.set_float("sound_value", 0.9f);
    GameObject* o = s.object("music");
    o->add_component<AudioSource>();
    auto* follow = o->add_component<music_sound_on_off>();
    follow->isMusic = music;
    follow->victory_sound = test::named_clip("fanfare");
    s.world.send_message(o, "stop_ingame_play_vic");
    EXPECT_EQ(s.plays_of("fanfare"), music ? 1 : 0) << music;
  }
}

// Both conditions are needed, for music and for sound alike. A volume below zero counts as zero,
// as the row with -0.1 shows.
TEST(AudioPause, MutesOnlyWhenTheFlagIsSetAndTheMirroredVolumeIsZero) {
  struct Case {
    bool music, flag;
    float volume;
    bool muted;
  };
  const Case cases[] = {
      {false, true, 0.5f, false},  // the flag alone does not silence
      {false, true, 0.0f, true},   {false, false, 0.0f, false}, {false, true, -0.1f, true},
      {true, true, 0.5f, false},   {true, true, 0.0f, true},    {true, false, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "music " << c.music << " flag " << c.flag << " volume " << c.volume);
    test::GameFixture f;
    GameObject* o = f.object("speaker");
    auto* source = o->add_component<AudioSource>();
    o->add_component<AudioPause>()->isMusic = c.music;
    // The flags are set only after the component exists and has run a frame, because a new
    // AudioPause rewrites the sound flag from the store and would undo a value set earlier.
    f.frames(1);
    (c.music ? GameManager1::isMusicMute : GameManager1::isSoundMute) = c.flag;
    (c.music ? GameManager1::music_volume : GameManager1::sound_volume) = c.volume;
    f.frames(1);
    EXPECT_EQ(source->mute, c.muted);
  }
}

// It keeps the source it found between frames: the source it would find
// now is the one it must mute, whatever came or went on its object.
TEST(AudioPause, MutesTheSourceItWouldFindNowAfterSourcesComeAndGo) {
  // Each change returns the source that is now first on the object, which is the one a fresh
  // search would give. A source that is only marked for destruction no longer counts, even before
  // it is freed.
  struct Case {
    const char* what;
    // Given the object's two sources, changes them; the one to mute.
    std::function<AudioSource*(test::GameFixture&, GameObject&, AudioSource& first, AudioSource& second)> change;
  };
  const Case cases[] = {
      {"a source added", [](auto&, GameObject& o, AudioSource& first, AudioSource&) {
         o.add_component<AudioSource>();
         return &first;
       }},
      {"the first set to be destroyed", [](auto&, GameObject& o, AudioSource& first, AudioSource& second) {
         o.world().destroy(&first);
         return &second;
       }},
      {"the first freed, another added", [](auto& f, GameObject& o, AudioSource& first, AudioSource& second) {
         o.world().destroy(&first);
         f.frames(1);
         // Clears what the frame above did to the second source, so the final check proves that it
         // is muted again after another source has been added.
         second.mute = false;
         o.add_component<AudioSource>();
         return &second;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture f;
    GameObject* o = f.object("speaker");
    auto* first = o->add_component<AudioSource>();
    auto* second = o->add_component<AudioSource>();
    o->add_component<AudioPause>();
    f.frames(1);
    // Both halves of the mute condition are met here, after the component was created, so the
    // first source must be silent before the sources are changed.
    GameManager1::isSoundMute = true;
    GameManager1::sound_volume = 0;
    f.frames(1);
    ASSERT_TRUE(first->mute);
    ASSERT_FALSE(second->mute) << "only the first is followed";
    AudioSource* now = c.change(f, *o, *first, *second);
    f.frames(1);
    EXPECT_TRUE(now->mute);
  }
}

TEST(AudioPause, ANewOneClearsTheSoundFlagAndSetsItsSourceAtOnce) {
  test::GameFixture f;
  // Both flags start set, so the test can tell them apart: creating a sound one clears the sound
  // flag, while the music flag is still set when the music object is switched on below.
  GameManager1::isSoundMute = true;
  GameManager1::isMusicMute = true;
  GameObject* o = f.object("speaker");
  auto* sound = o->add_component<AudioSource>();
  o->add_component<AudioPause>();
  EXPECT_FALSE(GameManager1::isSoundMute) << "nothing writes \"Audio\"";
  EXPECT_FALSE(sound->mute);

  GameObject* m = f.object("music");
  // Inactive until isMusic is set; on an active object the component would start as a sound one
  // and follow the wrong flag.
  m->set_active(false);
  auto* music = m->add_component<AudioSource>();
  m->add_component<AudioPause>()->isMusic = true;
  m->set_active(true);
  EXPECT_TRUE(music->mute) << "at creation a music source follows the flag alone";

  // The stored word decides the flag at creation: missing gives false, "yes" gives true. The
  // object carries no source, and the flag is written all the same.
  f.prefs.set_string("Audio", "yes");
  f.object("other")->add_component<AudioPause>();
  EXPECT_TRUE(GameManager1::isSoundMute);
}

// Both sliders, one table: key, mirror and component differ, the rules do not.
struct SliderKind {
  const char* key;
  // Points at the static field the slider must keep equal to the stored value.
  float* mirror;
  // A plain function pointer, which lambdas without captures convert to, so the table can name a
  // component type per row.
  Component* (*add)(GameObject*);
};
const SliderKind kSliders[] = {
    {"music_value", &GameManager1::music_volume, [](GameObject* o) -> Component* { return o->add_component<music_value>(); }},
    {"sound_value", &GameManager1::sound_volume, [](GameObject* o) -> Component* { return o->add_component<sound_value>(); }},
};

// Builds one of the two sliders on an inactive object. A test can store a volume first and then
// call show, which activates the slider and makes it read the store.
struct SliderScene : test::AudioScene {
  Slider* slider;
  VolumeSlider* volume = nullptr;
  explicit SliderScene(const SliderKind& k) {
    fx->click = test::named_clip("click");
    GameObject* o = object("VolumeSlider");
    o->set_active(false);
    slider = o->add_component<Slider>();
    // The table returns a plain Component, so this cast relies on both slider types deriving from
    // VolumeSlider.
    volume = static_cast<VolumeSlider*>(k.add(o));
    volume->sen_slider = slider;
  }
  void show() { volume->game_object().set_active(true); }
};

TEST(VolumeSliders, ShowTheStoredVolumeAndWriteTheDefaultWhenMissing) {
  for (const SliderKind& k : kSliders) {
    SCOPED_TRACE(k.key);
    {
      SliderScene s(k);
      s.show();
      // The fallback of -1 tells a default that was written from a key that is still missing.
      EXPECT_FLOAT_EQ(s.prefs.get_float(k.key, -1), 0.5f);
      EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
      EXPECT_FLOAT_EQ(*k.mirror, 0.5f);
    }
    SliderScene s(k);
    s.prefs.set_float(k.key, 0.3f);
    s.show();
    EXPECT_FLOAT_EQ(s.slider->value(), 0.3f);
    EXPECT_FLOAT_EQ(*k.mirror, 0.3f);
  }
}

TEST(VolumeSliders, StepsOfATenthClickAndStayWithinZeroAndOne) {
  struct Step {
    float from;
    const char* op;
    float to;
  };
  // The first two rows would leave the range without a limit: 0.95 + 0.1 is 1.05 and is held at 1,
  // 0.05 - 0.1 is held at 0. The last two start at a limit, where the step changes nothing but the
  // click still sounds.
  const Step steps[] = {{0.95f, "on_slider_Add", 1.0f}, {0.05f, "on_slider_Sub", 0.0f},
                        {0.5f, "on_slider_Add", 0.6f},  {0.5f, "on_slider_Sub", 0.4f},
                        {1.0f, "on_slider_Add", 1.0f},  {0.0f, "on_slider_Sub", 0.0f}};
  for (const SliderKind& k : kSliders)
    for (const Step& st : steps) {
      SCOPED_TRACE(testing::Message() << k.key << " " << st.op << " from " << st.from);
      SliderScene s(k);
      s.prefs.set_float(k.key, st.from);
      s.show();
      s.world.call_method(s.volume, st.op);
      // Compared with a tolerance because a tenth has no exact float value. The store, the slider
      // and the mirror must all agree after a step.
      EXPECT_NEAR(s.prefs.get_float(k.key), st.to, 1e-6f);
      EXPECT_NEAR(s.slider->value(), st.to, 1e-6f);
      EXPECT_NEAR(*k.mirror, st.to, 1e-6f);
      EXPECT_EQ(s.plays_of("click"), 1);
    }
}

TEST(VolumeSliders, FiveStepsUpFromTheMiddleReachOneAndTheSixthStaysThere) {
  for (const SliderKind& k : kSliders) {
    SCOPED_TRACE(k.key);
    SliderScene s(k);
    s.show();
    // Each step starts from the result of the one before, so rounding errors add up; after 0.5 + 5
    // * 0.1 the sum must still equal 1 to float precision.
    for (int i = 0; i < 5; ++i) s.world.call_method(s.volume, "on_slider_Add");
    EXPECT_FLOAT_EQ(s.prefs.get_float(k.key), 1.0f);
    s.world.call_method(s.volume, "on_slider_Add");
    EXPECT_FLOAT_EQ(s.prefs.get_float(k.key), 1.0f);
  }
}

TEST(VolumeSliders, ADraggedSliderIsStoredWithoutAClick) {
  for (const SliderKind& k : kSliders) {
    SCOPED_TRACE(k.key);
    SliderScene s(k);
    s.show();
    // The test wires the slider to on_slider_change itself, and only after show, so the value set
    // when the slider appears does not pass through this listener.
    s.slider->add_listener([&](float) { s.world.call_method(s.volume, "on_slider_change"); });
    s.slider->set_value(0.73f);
    EXPECT_FLOAT_EQ(s.prefs.get_float(k.key), 0.73f);
    EXPECT_FLOAT_EQ(*k.mirror, 0.73f);
    EXPECT_EQ(s.plays_of("click"), 0);
  }
}

TEST(SpriteSwitch, ShowsOnUnlessItsKeyHoldsYes) {
  test::GameFixture f;
  GameObject* button = f.object("MusicToggle");
  GameObject* on = f.object("On", button);
  GameObject* off = f.object("Off", button);
  auto* sw = button->add_component<sprite_switch>();
  sw->ON = on;
  sw->OFF = off;
  sw->isMusic = true;
  f.frames(1);
  EXPECT_TRUE(on->active_self()) << "nothing stored yet: playing";
  EXPECT_FALSE(off->active_self());

  f.prefs.set_string("Music", "yes");
  // With isMusic set, sprite_swap looks at the "Music" key. The message only redraws: the key has
  // to be written before it is sent.
  f.world.send_message(button, "sprite_swap");
  EXPECT_FALSE(on->active_self());
  EXPECT_TRUE(off->active_self());

  f.world.send_message(button, "sprite_swap2");  // the sound key, whatever isMusic says
  EXPECT_TRUE(on->active_self());
  // "Music" still holds "yes" at this point, so the earlier ON picture proved that sprite_swap2
  // had read "Sound", which was missing. Storing "yes" there now turns the picture off.
  f.prefs.set_string("Sound", "yes");
  f.world.send_message(button, "sprite_swap2");
  EXPECT_TRUE(off->active_self());
  f.prefs.set_string("Music", "no");
  f.world.send_message(button, "sprite_swap");
  EXPECT_TRUE(on->active_self());
}

}  // namespace
