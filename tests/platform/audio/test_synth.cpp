/*
 * Judges generated clips by numbers: peak and RMS level, length, silence at both ends, the jump
 * across a loop's seam, and a three-number character that tells sounds apart. Clips come from a
 * ClipLibrary by name, or straight from the synth functions where loops or two fresh renderings
 * are examined. The ClipLibrary tests also check the lookup itself: names that share a sound get
 * the same clip object, and an unknown name gives null and a warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/audio/clip_library.h"
#include "platform/audio/synth.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

struct Levels {
  float peak = 0, rms = 0;
};

// Squares are summed in double so that a long clip's many small terms are not lost to float
// rounding. Samples 0.6 and -0.8 give a peak of 0.8 and an RMS of sqrt((0.36 + 0.64) / 2), about
// 0.71. An empty clip gives zeros instead of dividing by zero.
Levels measure(const AudioClip& c) {
  Levels l;
  double sum = 0;
  for (float s : c.samples) {
    l.peak = std::max(l.peak, std::fabs(s));
    sum += static_cast<double>(s) * s;
  }
  l.rms = c.samples.empty() ? 0 : static_cast<float>(std::sqrt(sum / c.samples.size()));
  return l;
}

// How long each kind of sound may last: buttons must be snappy, jingles
// must finish, music must be long enough not to nag.
bool is_loop(std::string_view name) { return name == "Music" || name == "MenuMusic"; }

// Bounds are in seconds. The prefix test also covers the numbered variants such as
// play_player_killed_sound_2, and a name matched by no rule must pass as a short sound of 0.05 to
// 0.7 seconds.
std::pair<float, float> length_range(std::string_view name) {
  if (is_loop(name)) return {4.0f, 30.0f};
  if (name == "Victory" || name == "Fail" || name == "play_mission_accomplish_sound" ||
      name.starts_with("play_player_killed_sound"))
    return {1.0f, 3.0f};
  if (name == "Explosion" || name == "play_under_heavy_fire" || name == "play_request_air_strike")
    return {0.3f, 1.5f};
  return {0.05f, 0.7f};
}

TEST(Synth, EveryLibrarySoundIsAudibleUnclippedAndOfItsLength) {
  ClipLibrary lib;
  for (std::string_view name : lib.names()) {
    SCOPED_TRACE(std::string(name));
    auto c = lib.clip(name);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->playable());
    Levels l = measure(*c);
    EXPECT_LT(l.peak, 1.0f);
    EXPECT_GT(l.peak, 0.5f);
    // Peak alone would accept a single loud click followed by silence; the RMS floor asks for
    // sound through the clip.
    EXPECT_GT(l.rms, 0.03f);
    auto [lo, hi] = length_range(name);
    EXPECT_GE(c->length(), lo);
    EXPECT_LE(c->length(), hi);
    for (float s : c->samples) ASSERT_TRUE(std::isfinite(s));
    // Loops are exempt because their end runs straight into their start; the seam test below
    // covers them.
    if (!is_loop(name)) {
      EXPECT_LT(std::fabs(c->samples.front()), 0.02f) << "starts from silence";
      EXPECT_LT(std::fabs(c->samples.back()), 0.02f) << "ends on silence";
    }
  }
}

TEST(Synth, MusicLoopsWithoutASeam) {
  for (auto m : {synth::music_loop(), synth::menu_loop()}) {
    SCOPED_TRACE(m->name);
    float largest_step = 0;
    for (size_t i = 1; i < m->samples.size(); ++i)
      largest_step = std::max(largest_step, std::fabs(m->samples[i] - m->samples[i - 1]));
    // When the clip repeats, its last sample is followed by its first. That jump may be no larger
    // than the largest step between neighbours inside the clip, so the join is no more abrupt than
    // the waveform already is.
    EXPECT_LE(std::fabs(m->samples.front() - m->samples.back()), largest_step);
  }
}

TEST(Synth, SameRecipeGivesSameSamplesAndSoundsDiffer) {
  // Compares the sample vectors, not the pointers: one differing float fails, so a recipe that
  // uses noise must produce the same noise each time.
  EXPECT_EQ(synth::gunshot()->samples, synth::gunshot()->samples);
  EXPECT_EQ(synth::explosion()->samples, synth::explosion()->samples);
  ClipLibrary lib;
  std::set<std::vector<float>> distinct;
  int own_sounds = 0;
  for (std::string_view name : lib.names()) {
    auto c = lib.clip(name);
    // An alias returns a clip carrying the other sound's name, as play_click_sound returns
    // "Click". Counting it would make own_sounds larger than the set, which holds equal sample
    // vectors once.
    if (c->name != name) continue;  // an operation reusing another sound
    ++own_sounds;
    distinct.insert(c->samples);
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), own_sounds);
}

// Rough ear: how long, how bright (zero crossings a second) and where the
// energy sits (its time centroid). Two sounds alike in all three would be
// hard to tell apart on a phone speaker.
struct Character {
  double length, crossings, centroid;
};
// The centroid is the energy-weighted mean sample index divided by the rate: equal energy at
// samples 2 and 4 puts it at sample 3. Zero counts as positive, so 0.1, 0, 0.1 has no crossing and
// -0.1, 0, 0.1 has one. The clip needs some energy, since a silent one would divide zero by zero.
Character character_of(const AudioClip& c) {
  double energy = 0, weighted = 0;
  int crossings = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double p = static_cast<double>(c.samples[i]) * c.samples[i];
    energy += p;
    weighted += p * static_cast<double>(i);
    if (i > 0 && (c.samples[i] >= 0) != (c.samples[i - 1] >= 0)) ++crossings;
  }
  return {c.length(), crossings / c.length(), weighted / energy / c.sample_rate};
}

TEST(ClipLibrary, EverySoundPlayerOperationSoundsUnlikeTheOthers) {
  const char* sounds[] = {
      "Click", "PlayPauseClick", "PlayLastClick", "PlayChapterClick", "PlayWeaponClick", "LockButton",
      "PurchaseButton", "play_back_sound", "play_buy_sound", "play_upgrade_sound", "play_equip_sound",
      "play_medic_sound", "play_btn_pressed", "play_request_air_strike", "Gift_Play", "LevelBtn", "NextPrev",
      "play_open_fire_sound", "play_mission_accomplish_sound", "play_under_heavy_fire", "play_player_killed_sound",
      "play_player_killed_sound_2", "play_player_killed_sound_3"};
  ClipLibrary lib;
  // Compares by ratio, so one threshold serves seconds and crossings alike: 0.30 against 0.20 is
  // 1.5 and apart, 0.24 against 0.20 is 1.2 and not. Two zeros give NaN, which compares false and
  // so counts as alike.
  auto apart = [](double a, double b) { return std::max(a, b) / std::min(a, b) > 1.25; };
  for (size_t i = 0; i < std::size(sounds); ++i)
    for (size_t j = i + 1; j < std::size(sounds); ++j) {
      const Character a = character_of(*lib.clip(sounds[i])), b = character_of(*lib.clip(sounds[j]));
      // One clear difference out of the three is enough. The inner loop starts at i + 1, so each
      // pair is judged once.
      EXPECT_TRUE(apart(a.length, b.length) || apart(a.crossings, b.crossings) || apart(a.centroid, b.centroid))
          << sounds[i] << " and " << sounds[j] << " sound alike";
    }
}

TEST(ClipLibrary, AnswersEverySoundOperationNameAndKeepsOneClipEach) {
  const char* operations[] = {
      "Click", "play_click_sound", "PlayPauseClick", "PlayLastClick", "PlayChapterClick", "PlayWeaponClick",
      "LockButton", "PurchaseButton", "play_back_sound", "play_buy_sound", "play_upgrade_sound",
      "play_equip_sound", "play_medic_sound", "play_btn_pressed", "play_request_air_strike", "Gift_Play",
      "LevelBtn", "NextPrev", "play_open_fire_sound", "play_mission_accomplish_sound", "play_under_heavy_fire",
      "play_player_killed_sound"};
  ClipLibrary lib;
  for (const char* op : operations) {
    SCOPED_TRACE(op);
    EXPECT_TRUE(lib.has(op));
    auto c = lib.clip(op);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lib.clip(op), c) << "made once";
  }
  EXPECT_EQ(lib.clip("play_click_sound"), lib.clip("Click")) << "operations sharing a sound share the clip";
  EXPECT_EQ(lib.clip("play_click_sound")->name, "Click");
  EXPECT_EQ(&ClipLibrary::shared(), &ClipLibrary::shared());
}

TEST(ClipLibrary, UnknownNameWarnsAndGivesNothing) {
  ClipLibrary lib;
  ScopedLogCapture log;
  EXPECT_EQ(lib.clip("Kazoo"), nullptr);
  EXPECT_FALSE(lib.has("Kazoo"));
  EXPECT_TRUE(log.contains("Unknown sound clip \"Kazoo\"; nothing will play"));
}

}  // namespace
