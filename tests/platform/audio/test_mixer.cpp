/*
 * Feeds constant signals straight into the mixer and checks the samples it writes, with no world
 * or backend. Voices are started in numbered slots and move on only when mix is called, so each
 * test controls time through the number of frames it asks for. The mixer is given bare pointers,
 * so the sample vectors stay alive until the mixing is done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/mixer.h"

using namespace platform;

namespace {

std::vector<float> constant(size_t n, float v) { return std::vector<float>(n, v); }

TEST(Mixer, SumsVoicesAndClampsTheResult) {
  struct Case {
    float a, b, expected;
  };
  const Case cases[] = {{0.3f, 0.4f, 0.7f}, {0.8f, 0.8f, 1.0f}, {-0.8f, -0.8f, -1.0f}, {0.5f, -0.5f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    Mixer m(1000);
    auto a = constant(100, c.a), b = constant(100, c.b);
    m.start(0, a.data(), a.size(), 1000, 1.0f, false);
    m.start(7, b.data(), b.size(), 1000, 1.0f, false);
    // Room for 50 stereo frames. The 9s show that mix overwrites the buffer and doesn't add to it.
    std::vector<float> out(2 * 50, 9.0f);
    m.mix(out.data(), 50, 2);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6);
  }
}

TEST(Mixer, ResamplesToTheOutputRateAndEndsOrLoops) {
  // 240 samples at 24 kHz last 10 ms: 480 frames at 48 kHz.
  auto clip = constant(240, 0.5f);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    Mixer m(48000);
    m.start(3, clip.data(), clip.size(), 24000, 1.0f, loop);
    std::vector<float> out(600);
    m.mix(out.data(), 600, 1);
    // Each output frame moves half a sample: frame 478 lands on sample 239, the last one, and
    // frame 481 is past the end. A loop has wrapped by frame 599.
    EXPECT_NEAR(out[478], 0.5f, 1e-6);
    if (loop) {
      EXPECT_NEAR(out[599], 0.5f, 1e-6);
      EXPECT_TRUE(m.active(3));
    } else {
      EXPECT_EQ(out[481], 0.0f);
      EXPECT_FALSE(m.active(3));
    }
  }
}

TEST(Mixer, GainChangesRampOverOneBufferAndFadeOutEnds) {
  Mixer m(1000);
  // One second of sound against 40 frames mixed in all, so the silences below come from the gain
  // and not from the clip's end.
  auto clip = constant(1000, 1.0f);
  m.start(0, clip.data(), clip.size(), 1000, 1.0f, false);
  m.set(0, 0.0f, false);
  std::vector<float> out(10);
  m.mix(out.data(), 10, 1);
  EXPECT_GT(out[0], out[5]) << "no jump: the gain falls across the buffer";
  EXPECT_NEAR(out[9], 0.0f, 1e-6);
  m.set(0, 0.5f, false);
  // The first mix ramps from 0 to 0.5; the second writes over it with the gain held.
  m.mix(out.data(), 10, 1);
  m.mix(out.data(), 10, 1);
  EXPECT_NEAR(out[0], 0.5f, 1e-6) << "then holds the new gain";

  m.fade_out(0);
  // fade_out doesn't free the slot itself; the voice ends in the next mix, once its ramp reaches
  // zero.
  EXPECT_TRUE(m.active(0));
  m.mix(out.data(), 10, 1);
  EXPECT_NEAR(out[9], 0.0f, 1e-6);
  EXPECT_FALSE(m.active(0));
}

TEST(Mixer, StopSilencesAtOnceAndBadSlotsAreIgnored) {
  Mixer m(1000);
  auto clip = constant(100, 0.5f);
  m.start(1, clip.data(), clip.size(), 1000, 1.0f, true);
  // Each of these four has one bad argument: a slot below the range, a slot just past it, no
  // samples, and a rate of 0. Only slot 1 may become active.
  m.start(-1, clip.data(), clip.size(), 1000, 1.0f, true);
  m.start(kMaxVoices, clip.data(), clip.size(), 1000, 1.0f, true);
  m.start(2, nullptr, 100, 1000, 1.0f, true);
  m.start(4, clip.data(), clip.size(), 0, 1.0f, true);
  EXPECT_EQ(m.active_count(), 1);
  m.stop(1);
  // Filled with 1s to show that mix writes silence even when no voice is active.
  std::vector<float> out(20, 1.0f);
  m.mix(out.data(), 10, 2);
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

}  // namespace
