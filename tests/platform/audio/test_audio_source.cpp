/*
 * Drives audio sources through a stepped world and checks what reaches the backend, how long
 * sounds last and which events end them. A request goes from a source through the audio system to
 * the current backend. The default null backend keeps play records, while VoiceLogBackend exposes
 * the gain and sounding state of each voice slot. Tests that need the latter put it in before the
 * play they examine, because a change of backend ends what was playing. Volume, mute and release
 * are checked after stepped frames, since the end of frame carries them to voices already playing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio_world.h"
#include "platform/core/log.h"
#include "voice_log_backend.h"

using namespace platform;
using test::AudioWorld;
using test::flat_clip;

namespace {

TEST(AudioSource, OneShotIsRecordedAtSourceTimesScaleTimesListenerVolume) {
  struct Case {
    float source, scale, listener, expected;
  };
  // The first three cases are plain products, such as 0.6 x 0.3 x 0.5 = 0.09. The last three leave
  // the range: a source at 1.7 records 1, one at -0.2 records 0, and a listener at 3 records 1.
  const Case cases[] = {
      {1.0f, 1.0f, 1.0f, 1.0f},  {0.5f, 0.8f, 1.0f, 0.4f},   {0.6f, 0.3f, 0.5f, 0.09f},
      {1.7f, 1.0f, 1.0f, 1.0f},  {-0.2f, 1.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 3.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " x " << c.scale << " x " << c.listener);
    AudioWorld w;
    w.listener->volume = c.listener;
    GameObject* level = w.world.create_object("Level");
    AudioSource* s = w.source("Emitter", level);
    s->volume = c.source;
    // Three frames put both clocks at 3/60 = 0.05 s, so the times checked below can't pass by
    // being left at zero. The time scale is untouched, so real and game time agree.
    w.frames(3);
    s->play_one_shot(flat_clip("Shot", 0.2f), c.scale);

    ASSERT_EQ(w.out().total(), 1u);
    const PlayRecord& r = *w.out().last();
    EXPECT_EQ(r.source_path(), "Level/Emitter");
    EXPECT_EQ(r.clip_name(), "Shot");
    EXPECT_NEAR(r.volume, c.expected, 1e-6);
    EXPECT_TRUE(r.one_shot);
    EXPECT_FALSE(r.muted);
    EXPECT_NEAR(r.real_time, 3.0 / 60, 1e-6);
    EXPECT_NEAR(r.game_time, 3.0 / 60, 1e-6);
  }
}

TEST(AudioSource, MuteIsRecordedAndSilencesWithoutStopping) {
  AudioWorld w;
  auto log = std::make_unique<test::VoiceLogBackend>();
  // The reference is taken before the pointer is moved into the audio system. Moving a unique_ptr
  // leaves the object where it is, so this stays valid for as long as that backend is in use.
  test::VoiceLogBackend& voices = *log;
  AudioSource* s = w.source("Music");
  s->clip = flat_clip("Theme", 1.0f);
  s->volume = 0.6f;
  s->mute = true;
  s->play();
  ASSERT_NE(w.out().last(), nullptr);
  EXPECT_TRUE(w.out().last()->muted);
  EXPECT_NEAR(w.out().last()->volume, 0.6f, 1e-6) << "the volume asked for, muted or not";

  // This ends the play on the null backend, so the clip has to be played again to get a voice
  // here. Mute is still set, and the new voice starts at gain 0.
  w.audio.use_backend(std::move(log));
  s->play();
  EXPECT_EQ(voices.find(*s->clip)->gain, 0.0f);
  w.frames(2);
  EXPECT_TRUE(s->is_playing()) << "muted sound keeps its place";
  s->mute = false;
  w.frames(1);
  EXPECT_NEAR(voices.find(*s->clip)->gain, 0.6f, 1e-6) << "unmuting takes effect within a frame";
}

TEST(AudioSource, VolumeChangesReachWhatIsPlayingWithinAFrame) {
  AudioWorld w;
  auto log = std::make_unique<test::VoiceLogBackend>();
  test::VoiceLogBackend& voices = *log;
  w.audio.use_backend(std::move(log));
  AudioSource* s = w.source("Fx");
  auto shot = flat_clip("Shot", 1.0f);
  // The starting gain is source 1 x scale 0.5 x listener 1 = 0.5. After both volumes change it
  // must be 0.4 x 0.5 x 0.5 = 0.1, which comes out only if the voice remembers the scale it was
  // started with.
  s->play_one_shot(shot, 0.5f);
  EXPECT_NEAR(voices.find(*shot)->gain, 0.5f, 1e-6);
  s->volume = 0.4f;
  w.listener->volume = 0.5f;
  w.frames(1);
  EXPECT_NEAR(voices.find(*shot)->gain, 0.1f, 1e-6) << "one-shots keep their scale and follow the source";
}

TEST(AudioSource, ClipEndsAfterItsLengthInRealTimeEvenWhenTheGameIsStopped) {
  // Scale 0 holds game time still while frames still pass in real time. Both runs must end at the
  // same frame.
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    AudioWorld w;
    w.world.set_time_scale(scale);
    AudioSource* s = w.source("Victory");
    s->clip = flat_clip("Jingle", 0.1f);
    s->play();
    w.frames(5);  // 0.083 s
    EXPECT_TRUE(s->is_playing());
    // Eight frames make 0.133 s, past the 0.1 s clip.
    w.frames(3);
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(w.audio.voices_playing(), 0);
  }
}

TEST(AudioSource, LoopingClipKeepsPlayingUntilStopped) {
  AudioWorld w;
  AudioSource* s = w.source("Music");
  s->clip = flat_clip("Theme", 0.1f);
  s->loop = true;
  s->play();
  EXPECT_TRUE(w.out().last()->loop);
  // One second is ten passes of the 0.1 s clip, so without looping it would be long over.
  w.frames(60);
  EXPECT_TRUE(s->is_playing());
  s->loop = false;  // the current pass ends, then the clip does
  // Ten frames are 0.167 s, more than one whole pass, so the clip has ended wherever it stood when
  // loop was cleared.
  w.frames(10);
  EXPECT_FALSE(s->is_playing());
}

TEST(AudioSource, StopEndsMainClipAndOneShotsAndFreesTheirVoices) {
  AudioWorld w;
  auto log = std::make_unique<test::VoiceLogBackend>();
  test::VoiceLogBackend& voices = *log;
  // Holds the fade-out tails open, so that the test decides when a stopped voice has finished
  // fading and can see the state in between.
  voices.tails_end = false;
  w.audio.use_backend(std::move(log));
  AudioSource* s = w.source("Player");
  s->clip = flat_clip("Theme", 2.0f);
  s->play();
  s->play_one_shot(flat_clip("Shot", 2.0f));
  AudioSource* other = w.source("Other");
  other->play_one_shot(flat_clip("Far", 2.0f));

  s->stop();
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(s->one_shots_playing(), 0);
  EXPECT_EQ(other->one_shots_playing(), 1) << "other sources are untouched";
  // Theme, Shot and Far still sound here, although the stopped source already reports nothing
  // playing. What a source reports and what the output still sounds are separate.
  EXPECT_EQ(voices.sounding_count(), 3) << "stopped voices fade out on the output first";
  w.frames(1);
  EXPECT_EQ(voices.sounding_count(), 3);
  // With the tails over, the next frame can release both stopped voices, leaving only Far.
  voices.tails_end = true;
  w.frames(1);
  EXPECT_EQ(voices.sounding_count(), 1) << "faded voices are released";
}

TEST(AudioSource, DeactivatingTheObjectStopsItsSounds) {
  AudioWorld w;
  GameObject* pool = w.world.create_object("Pool");
  AudioSource* s = w.source("Emitter", pool);
  s->clip = flat_clip("Loop", 0.5f);
  s->loop = true;
  s->play();
  s->play_one_shot(flat_clip("Shot", 1.0f));
  // The parent is switched off, not the emitter itself, so the stop has to reach sources further
  // down the hierarchy.
  pool->set_active(false);
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(s->one_shots_playing(), 0);
  pool->set_active(true);
  w.frames(1);
  EXPECT_FALSE(s->is_playing()) << "activation does not resume a stopped sound";

  s->set_enabled(false);
  s->set_enabled(true);
  s->play();
  // No frame passes between play and this call, and the clip loops, so it can't simply have run
  // out.
  s->set_enabled(false);
  EXPECT_FALSE(s->is_playing()) << "disabling the component stops it too";
}

TEST(AudioSource, PlayOnAwakePlaysEachTimeTheObjectIsActivated) {
  AudioWorld w;
  GameObject* o = w.world.create_object("Emitter");
  // The object is off before the component is added, which leaves time to set the clip and the
  // flag before the first activation. Adding the component to an inactive object plays nothing.
  o->set_active(false);
  auto* s = o->add_component<AudioSource>();
  s->clip = flat_clip("Spawn", 0.1f);
  s->play_on_awake = true;
  EXPECT_EQ(w.out().total(), 0u);
  o->set_active(true);
  EXPECT_TRUE(s->is_playing());
  o->set_active(false);
  o->set_active(true);
  // One record for each activation. The second comes although the 0.1 s clip had no time to end,
  // because deactivating stopped it.
  EXPECT_EQ(w.out().total(), 2u);
}

TEST(AudioSource, OneShotsPlayOverTheMainClipAndPlayRestartsOnlyTheMainClip) {
  AudioWorld w;
  AudioSource* s = w.source("Camera");
  s->clip = flat_clip("Theme", 1.0f);
  s->play();
  s->play_one_shot(flat_clip("Click", 1.0f));
  s->play_one_shot(flat_clip("Click", 1.0f));
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->one_shots_playing(), 2);
  s->play();
  EXPECT_TRUE(s->is_playing());
  EXPECT_EQ(s->one_shots_playing(), 2);
  // One main clip and two one-shots make 3. A restart that kept the old voice would give 4.
  EXPECT_EQ(w.audio.voices_playing(), 3) << "the restarted clip replaced its old voice";
}

TEST(AudioSource, BadRequestsAreLoggedAndPlayNothing) {
  AudioWorld w;
  GameObject* off = w.world.create_object("Off");
  off->set_active(false);
  AudioSource* inactive = off->add_component<AudioSource>();
  inactive->clip = flat_clip("Theme", 1.0f);
  AudioSource* s = w.source("Speaker");
  // A clip that exists but holds no samples takes a different path from a null clip and has its
  // own message.
  auto empty = std::make_shared<AudioClip>();
  empty->name = "Empty";

  // The capture has to be open while the requests are made, as the messages are checked by their
  // full text, including the object and clip names.
  ScopedLogCapture log;
  s->play();
  s->play_one_shot(nullptr);
  s->play_one_shot(empty);
  inactive->play();
  inactive->play_one_shot(flat_clip("Shot", 1.0f));
  EXPECT_EQ(w.out().total(), 0u);
  EXPECT_TRUE(log.contains("AudioSource.play on \"Speaker\" has no clip; nothing plays"));
  EXPECT_TRUE(log.contains("play_one_shot on \"Speaker\" has no clip; nothing plays"));
  EXPECT_TRUE(log.contains("Clip \"Empty\" has no samples; nothing plays on \"Speaker\""));
  EXPECT_TRUE(log.contains("AudioSource on \"Off\" is inactive; \"Theme\" does not play"));
  EXPECT_TRUE(log.contains("AudioSource on \"Off\" is inactive; \"Shot\" does not play"));
  w.frames(2);  // and the world goes on
}

TEST(AudioSource, DestroyingTheObjectEndsItsSounds) {
  AudioWorld w;
  AudioSource* s = w.source("Enemy");
  s->play_one_shot(flat_clip("Death", 1.0f));
  // The source goes with its object, so the check below asks the audio system and doesn't touch s
  // again.
  w.world.destroy(&s->game_object());
  w.frames(1);
  EXPECT_EQ(w.audio.voices_playing(), 0);
}

TEST(AudioSource, AnInstantiatedCopyPlaysNothingUntilToldTo) {
  AudioWorld w;
  AudioSource* s = w.source("Emitter");
  s->clip = flat_clip("Theme", 1.0f);
  s->volume = 0.3f;
  s->play();
  // The copy is made while the original plays. It shares the clip pointer and takes the volume,
  // but not the playing voice, so stopping it has nothing of the original's to end.
  GameObject* copy = w.world.instantiate(s->game_object());
  auto* cs = copy->get_component<AudioSource>();
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->clip, s->clip);
  EXPECT_FLOAT_EQ(cs->volume, 0.3f);
  EXPECT_FALSE(cs->is_playing());
  cs->stop();
  EXPECT_TRUE(s->is_playing()) << "stopping the copy leaves the original playing";
}

TEST(AudioSystem, WhenVoicesRunOutTheOldestEndingSoundGivesWay) {
  AudioWorld w;
  AudioSource* music = w.source("Music");
  music->clip = flat_clip("Theme", 1.0f);
  music->loop = true;
  music->play();
  AudioSource* fx = w.source("Fx");
  // Music and these one-shots fill every voice, so Late can only play if another sound gives up
  // its voice. The count then stays at kMaxVoices, and Music keeps its place despite being the
  // oldest because it loops.
  for (int i = 0; i < kMaxVoices - 1; ++i) fx->play_one_shot(flat_clip("Shot", 5.0f));
  fx->play_one_shot(flat_clip("Late", 5.0f));
  EXPECT_EQ(w.audio.voices_playing(), kMaxVoices);
  EXPECT_TRUE(music->is_playing()) << "the looping music is not taken";
  EXPECT_EQ(w.out().last()->clip_name(), "Late");

  // Every voice looping: a new sound cannot play, and says so.
  AudioWorld full;
  // A source has one main clip, and starting it again replaces its voice, so filling the voices
  // with loops takes one source for each.
  for (int i = 0; i < kMaxVoices; ++i) {
    AudioSource* s = full.source("Loop" + std::to_string(i));
    s->clip = flat_clip("Hum", 1.0f);
    s->loop = true;
    s->play();
  }
  ScopedLogCapture log;
  full.source("One")->play_one_shot(flat_clip("Shot", 1.0f));
  EXPECT_TRUE(log.contains("All 64 voices play looping sounds; \"Shot\" on \"One\" does not play"));
  EXPECT_EQ(full.audio.voices_playing(), kMaxVoices);
}

TEST(AudioSystem, ListenerVolumeComesFromTheFirstActiveListener) {
  AudioWorld w;
  w.listener->volume = 0.5f;
  EXPECT_FLOAT_EQ(w.audio.listener_volume(), 0.5f);
  // Opened before the second listener is added, because the message comes as it is added, without
  // a frame being stepped.
  ScopedLogCapture log;
  GameObject* second = w.world.create_object("Second Camera");
  second->add_component<AudioListener>()->volume = 0.25f;
  EXPECT_TRUE(log.contains("There are 2 audio listeners in the scene; sounds follow \"Main Camera\""));
  // The volume is read without stepping a frame, so the choice of listener must follow activation
  // at once.
  w.camera->set_active(false);
  EXPECT_FLOAT_EQ(w.audio.listener_volume(), 0.25f);
  second->set_active(false);
  EXPECT_FLOAT_EQ(w.audio.listener_volume(), 1.0f) << "no listener: full volume";
}

TEST(AudioSystem, ChangingTheBackendEndsWhatPlayedOnTheOldOne) {
  // Reports how many voices still sounded when it was thrown away.
  struct Watched : test::VoiceLogBackend {
    // Points at a variable of the test, because the count is read after the backend itself is
    // gone.
    int* left = nullptr;
    ~Watched() override { *left = sounding_count(); }
  };
  // No count can be -1, so reading 0 later also proves that the destructor ran.
  int left = -1;
  AudioWorld w;
  auto first = std::make_unique<Watched>();
  first->left = &left;
  w.audio.use_backend(std::move(first));
  AudioSource* s = w.source("Music");
  s->clip = flat_clip("Theme", 1.0f);
  s->play();
  w.audio.use_backend(nullptr);
  EXPECT_EQ(left, 0);
  EXPECT_FALSE(s->is_playing());
  ASSERT_NE(w.audio.backend_as<NullAudioBackend>(), nullptr) << "nullptr gives the null backend";
}

}  // namespace

namespace {

// The end of frame keeps each voice's source while no component is added or
// freed and visits only the busy slots: a source freed and its component slot
// taken by a new one, or a voice in the last slot, must still be followed.
TEST(AudioSystem, EndOfFrameFollowsEveryBusyVoiceAcrossComponentChanges) {
  AudioWorld w;
  auto log = std::make_unique<test::VoiceLogBackend>();
  test::VoiceLogBackend& voices = *log;
  w.audio.use_backend(std::move(log));
  AudioSource* fx = w.source("Fx");
  // These take every slot but the last, which leaves slot kMaxVoices - 1 for the loop started
  // below. The assertion after it confirms this, since the later checks read that slot directly.
  for (int i = 0; i < kMaxVoices - 1; ++i) fx->play_one_shot(flat_clip("Shot", 5.0f));
  AudioSource* last = w.source("Last");
  last->clip = flat_clip("Hum", 0.5f);
  last->loop = true;
  last->play();
  ASSERT_EQ(voices.slots[kMaxVoices - 1].clip, last->clip.get());
  // Lets one end of frame see the voices before anything changes, so that the later steps test an
  // already resolved source.
  w.frames(1);

  last->volume = 0.5f;
  w.frames(1);
  EXPECT_FLOAT_EQ(voices.slots[kMaxVoices - 1].gain, 0.5f) << "the last slot is visited";

  // A component freed and another made between frames: resolved again.
  GameObject* other = w.world.create_object("Other");
  w.world.destroy(other->add_component<AudioSource>());
  w.frames(1);
  // The newcomer's volume of 0.1 differs from the 0.25 set next, so a voice that followed the
  // wrong source would show in the gain.
  w.world.create_object("New")->add_component<AudioSource>()->volume = 0.1f;
  last->volume = 0.25f;
  w.frames(1);
  EXPECT_FLOAT_EQ(voices.slots[kMaxVoices - 1].gain, 0.25f);

  // Its object gone, the loop ends and its slot frees once the tail has.
  w.world.destroy(&last->game_object());
  w.frames(1);
  voices.tails_end = true;
  w.frames(1);
  EXPECT_FALSE(voices.slots[kMaxVoices - 1].sounding);
  // 400 frames are about 6.7 s, longer than the 5 s one-shots.
  w.frames(400);  // every one-shot runs out: nothing stays busy
  EXPECT_EQ(w.audio.voices_playing(), 0);
  EXPECT_EQ(voices.sounding_count(), 0);
}

}  // namespace
