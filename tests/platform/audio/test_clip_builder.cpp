// The builder's shaping: the low-pass, the two detuned voices and the echo,
// judged on the samples they give.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/clip_builder.h"

using namespace platform;

namespace {

// Zero crossings a second: a rough measure of brightness.
double crossings(const AudioClip& c) {
  int n = 0;
  for (size_t i = 1; i < c.samples.size(); ++i) n += (c.samples[i] >= 0) != (c.samples[i - 1] >= 0);
  return n / c.length();
}

// Energy of the sample-to-sample differences against the signal's: high
// frequencies make it large.
double edge(const AudioClip& c) {
  double d = 0, e = 0;
  for (size_t i = 1; i < c.samples.size(); ++i) {
    const double step = c.samples[i] - c.samples[i - 1];
    d += step * step;
    e += static_cast<double>(c.samples[i]) * c.samples[i];
  }
  return d / e;
}

std::shared_ptr<AudioClip> saw(float cutoff, float cutoff_end = 0, float resonance = 0) {
  ClipBuilder b(0.5f);
  Tone t;
  t.freq = 110;
  t.wave = Wave::Saw;
  t.env = {0.005f, 0, 0.02f};
  t.cutoff = cutoff;
  t.cutoff_end = cutoff_end;
  t.resonance = resonance;
  b.add(0, 0.5f, t);
  return b.finish("saw");
}

TEST(ClipBuilder, LowPassDarkensAndItsGlideOpensOrClosesOverTheNote) {
  const double open = edge(*saw(0)), dark = edge(*saw(400));
  EXPECT_LT(dark, open / 10) << "a 400 Hz low-pass keeps little of a saw's edge";
  EXPECT_LT(edge(*saw(20000)), open * 1.05) << "a cutoff above hearing changes little";
  // A closing filter: the first half brighter than the second.
  auto closing = saw(4000, 200);
  const size_t half = closing->samples.size() / 2;
  AudioClip first = *closing, second = *closing;
  first.samples.assign(closing->samples.begin(), closing->samples.begin() + half);
  second.samples.assign(closing->samples.begin() + half, closing->samples.end());
  EXPECT_GT(edge(first), 3 * edge(second));
  // A resonant filter rings near its cutoff but stays finite and under the peak.
  auto ringing = saw(900, 0, 0.95f);
  for (float s : ringing->samples) ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= ClipBuilder::kPeak + 1e-6f);
  EXPECT_GT(crossings(*ringing), crossings(*saw(900)));
}

TEST(ClipBuilder, TwoDetunedVoicesBeatAtTheirDifference) {
  ClipBuilder b(2.0f);
  Tone t;
  t.freq = 440;
  t.env = {0.01f, 0, 0.01f};
  t.detune_cents = 10;  // 440 * (2^(10/1200) - 2^(-10/1200)) ~ 5.1 Hz of beating
  b.add(0, 2.0f, t);
  auto c = b.finish("beat");
  // The loudness of 10 ms windows rises and falls about five times a second.
  std::vector<double> env;
  const size_t w = c->sample_rate / 100;
  for (size_t i = 0; i + w <= c->samples.size(); i += w) {
    double e = 0;
    for (size_t k = i; k < i + w; ++k) e += std::fabs(c->samples[k]);
    env.push_back(e / w);
  }
  int dips = 0;
  for (size_t i = 1; i + 1 < env.size(); ++i) dips += env[i] < env[i - 1] && env[i] <= env[i + 1] && env[i] < 0.2;
  EXPECT_GE(dips, 8);
  EXPECT_LE(dips, 12);
}

TEST(ClipBuilder, EchoRepeatsQuieterAndWrapsAroundALoop) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "one-shot");
    ClipBuilder b(1.0f, loop);
    NoiseBurst n;
    n.amp = 1;
    n.cutoff = 20000;
    n.env = {0.0005f, 0, 0.0005f};
    b.add(0.7f, 0.01f, n);
    b.echo(0.2f, 0.5f, 2);
    auto c = b.finish("echo");
    auto level = [&](float at) {
      float peak = 0;
      for (size_t i = static_cast<size_t>(at * c->sample_rate); i < static_cast<size_t>((at + 0.01f) * c->sample_rate); ++i)
        peak = std::max(peak, std::fabs(c->samples[i]));
      return peak;
    };
    EXPECT_NEAR(level(0.9f) / level(0.7f), 0.5f, 0.05f) << "the first repeat, half as loud";
    if (loop)
      EXPECT_NEAR(level(0.1f) / level(0.7f), 0.25f, 0.05f) << "the second comes round to the start";
    else
      EXPECT_EQ(level(0.1f), 0) << "nothing before the sound in a one-shot";
    EXPECT_EQ(level(0.5f), 0);
  }
}

}  // namespace
