// Playing sounds and mixing them happen every frame and in the audio
// callback: once warm, neither may touch the heap.
#include <gtest/gtest.h>

#include <vector>

#include "audio_world.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/mixer.h"
#include "support/alloc_counter.h"

using test_support::CountAllocations;
using test_support::g_allocations;
using test_support::g_counting;

using namespace platform;

namespace {

TEST(AudioAllocations, PlayingFollowingAndMixingAllocateNothingOnceWarm) {
  test::AudioWorld w;
  GameObject* pool = w.world.create_object("Pool");
  AudioSource* emitter = w.source("Emitter", pool);
  AudioSource* music = w.source("Music");
  music->clip = ClipLibrary::shared().clip("Music");
  music->loop = true;
  auto shot = ClipLibrary::shared().clip("Gunshot");
  music->play();
  // Each round plays a shot and steps a whole frame, so storage that grows on demand reaches its
  // working size here, before counting starts.
  for (int i = 0; i < 200; ++i) {
    emitter->play_one_shot(shot, 0.8f);
    w.frames(1);
  }
  {
    CountAllocations counter;
    // Calls end_frame directly instead of stepping the world, so only the audio work is counted.
    // Volume runs from 0.0 to 0.9 and mute comes on every seventh round, so changing both is
    // covered too.
    for (int i = 0; i < 500; ++i) {
      emitter->play_one_shot(shot, 0.8f);
      music->volume = (i % 10) / 10.0f;
      music->mute = i % 7 == 0;
      w.audio.end_frame(w.world);
    }
    emitter->stop();
    w.audio.end_frame(w.world);
    EXPECT_EQ(counter.count(), 0);
  }

  Mixer m(48000);
  std::vector<float> out(1024 * 2);
  // The voices start before the counter exists, so only mix is measured: 100 blocks of 1024
  // frames, about 2.1 seconds at 48000.
  for (int i = 0; i < 8; ++i) m.start(i, shot->samples.data(), shot->samples.size(), shot->sample_rate, 0.5f, true);
  CountAllocations counter;
  for (int i = 0; i < 100; ++i) m.mix(out.data(), 1024, 2);
  EXPECT_EQ(counter.count(), 0);
}

}  // namespace
