#include "platform/audio/synth.h"

#include "platform/audio/clip_builder.h"

#include <algorithm>
#include <iterator>

namespace platform::synth {

namespace {
// Equal-tempered pitches used below, Hz.
constexpr float G2 = 98.00f, A2 = 110.00f, C3 = 130.81f, F2 = 87.31f;
constexpr float G3 = 196.00f, A3 = 220.00f, B3 = 246.94f, F3 = 174.61f;
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, Fs4 = 369.99f, G4 = 392.00f;
constexpr float C5 = 523.25f, E5 = 659.26f, G5 = 783.99f, B5 = 987.77f;
constexpr float A4 = 440.00f, E3 = 164.81f, Fs3 = 185.00f;
constexpr float C6 = 1046.50f, E6 = 1318.51f, G6 = 1567.98f, C7 = 2093.00f;

Envelope pluck(float decay, float attack = 0.002f, float release = 0.02f) { return {attack, decay, release}; }

Tone tone(float f, Wave w, float amp, Envelope e, float f_end = 0) {
  Tone t;
  t.freq = f;
  t.freq_end = f_end;
  t.wave = w;
  t.amp = amp;
  t.env = e;
  return t;
}

NoiseBurst noise(float amp, float cutoff, Envelope e, uint32_t seed, float cutoff_end = 0, bool high = false) {
  NoiseBurst n;
  n.amp = amp;
  n.cutoff = cutoff;
  n.cutoff_end = cutoff_end;
  n.high_pass = high;
  n.env = e;
  n.seed = seed;
  return n;
}
}  // namespace

ClipPtr click(std::string name) {
  ClipBuilder b(0.10f);
  b.add(0, 0.10f, tone(1800, Wave::Sine, 1.0f, pluck(60), 1200));
  b.add(0, 0.012f, noise(0.4f, 4000, pluck(300, 0.0005f, 0.004f), 11, 0, true));
  return b.finish(std::move(name));
}

ClipPtr pause_click(std::string name) {
  ClipBuilder b(0.14f);
  b.add(0, 0.06f, tone(900, Wave::Triangle, 0.8f, pluck(50)));
  b.add(0.06f, 0.08f, tone(700, Wave::Triangle, 0.8f, pluck(45)));
  return b.finish(std::move(name));
}

ClipPtr confirm_click(std::string name) {
  ClipBuilder b(0.22f);
  b.add(0, 0.08f, tone(880, Wave::Sine, 0.7f, pluck(25)));
  b.add(0.07f, 0.15f, tone(1320, Wave::Sine, 0.7f, pluck(20)));
  b.add(0.07f, 0.15f, tone(1320, Wave::Square, 0.15f, pluck(30)));
  return b.finish(std::move(name));
}

ClipPtr page_click(std::string name) {
  ClipBuilder b(0.30f);
  b.add(0, 0.30f, noise(0.9f, 800, {0.06f, 9, 0.05f}, 23, 6000));
  b.add(0, 0.12f, tone(600, Wave::Sine, 0.3f, pluck(30)));
  return b.finish(std::move(name));
}

ClipPtr metal_click(std::string name) {
  ClipBuilder b(0.30f);
  b.add(0, 0.05f, noise(0.7f, 2000, pluck(80, 0.0005f, 0.01f), 31, 0, true));
  Tone bell = tone(1200, Wave::Sine, 0.5f, pluck(18));
  bell.fm_ratio = 2.7f;
  bell.fm_index = 3.0f;
  b.add(0.005f, 0.295f, bell);
  b.add(0, 0.08f, tone(180, Wave::Sine, 0.6f, pluck(35), 90));
  return b.finish(std::move(name));
}

ClipPtr locked(std::string name) {
  ClipBuilder b(0.28f);
  b.add(0, 0.11f, tone(140, Wave::Square, 0.7f, {0.004f, 15, 0.02f}));
  b.add(0.13f, 0.15f, tone(130, Wave::Square, 0.7f, {0.004f, 15, 0.03f}));
  return b.finish(std::move(name));
}

ClipPtr purchase(std::string name) {
  ClipBuilder b(0.55f);
  const float notes[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) {
    Tone t = tone(notes[i], Wave::Sine, 0.5f, pluck(9));
    t.fm_ratio = 2.0f;
    t.fm_index = 0.8f;
    b.add(0.06f * i, 0.55f - 0.06f * i, t);
  }
  b.add(0.18f, 0.35f, noise(0.15f, 7000, {0.01f, 8, 0.1f}, 41, 0, true));
  return b.finish(std::move(name));
}

ClipPtr back(std::string name) {
  ClipBuilder b(0.18f);
  b.add(0, 0.18f, tone(900, Wave::Sine, 0.8f, pluck(15), 500));
  b.add(0, 0.18f, tone(900, Wave::Triangle, 0.2f, pluck(25), 500));
  return b.finish(std::move(name));
}

ClipPtr medic(std::string name) {
  ClipBuilder b(0.70f);
  const float notes[] = {660, 990, 1320};
  for (int i = 0; i < 3; ++i) {
    Tone t = tone(notes[i], Wave::Sine, 0.4f, {0.02f, 6, 0.1f});
    t.fm_ratio = 3.0f;
    t.fm_index = 0.3f;
    b.add(0.05f * i, 0.70f - 0.05f * i, t);
  }
  return b.finish(std::move(name));
}

ClipPtr air_strike(std::string name) {
  ClipBuilder b(1.40f);
  for (int i = 0; i < 3; ++i) b.add(0.15f * i, 0.08f, tone(1000, Wave::Square, 0.35f, {0.003f, 0, 0.01f}));
  b.add(0.35f, 1.05f, noise(0.9f, 300, {0.5f, 0, 0.3f}, 53, 3000));
  b.add(0.35f, 1.05f, tone(70, Wave::Saw, 0.12f, {0.5f, 0, 0.3f}, 110));
  return b.finish(std::move(name));
}

ClipPtr coin(std::string name) {
  ClipBuilder b(0.35f);
  b.add(0, 0.07f, tone(B5, Wave::Square, 0.5f, {0.002f, 0, 0.005f}));
  b.add(0.07f, 0.28f, tone(E6, Wave::Square, 0.5f, pluck(9)));
  return b.finish(std::move(name));
}

ClipPtr level_button(std::string name) {
  ClipBuilder b(0.12f);
  b.add(0, 0.12f, tone(520, Wave::Triangle, 0.9f, pluck(45), 380));
  b.add(0, 0.06f, tone(130, Wave::Sine, 0.6f, pluck(60)));
  b.add(0, 0.008f, noise(0.3f, 2500, pluck(400, 0.0005f, 0.003f), 111));
  return b.finish(std::move(name));
}

ClipPtr next_prev(std::string name) {
  ClipBuilder b(0.09f);
  b.add(0, 0.09f, tone(700, Wave::Sine, 0.8f, {0.002f, 25, 0.02f}, 1700));
  b.add(0, 0.09f, noise(0.25f, 1500, {0.01f, 20, 0.03f}, 121, 7000, true));
  return b.finish(std::move(name));
}

ClipPtr buy(std::string name) {
  ClipBuilder b(0.65f);
  b.add(0, 0.07f, noise(0.8f, 1200, pluck(50, 0.001f, 0.01f), 131));
  b.add(0, 0.05f, tone(220, Wave::Triangle, 0.5f, pluck(60), 110));
  for (float f : {G6, C7}) {
    Tone bell = tone(f, Wave::Sine, 0.45f, {0.002f, 5, 0.1f});
    bell.fm_ratio = 3.5f;
    bell.fm_index = 1.5f;
    bell.vibrato_hz = 9;
    bell.vibrato_depth = 0.004f;
    b.add(0.08f, 0.57f, bell);
  }
  return b.finish(std::move(name));
}

ClipPtr upgrade(std::string name) {
  ClipBuilder b(0.50f);
  Tone sweep = tone(200, Wave::Saw, 0.35f, {0.02f, 2, 0.08f}, 900);
  sweep.vibrato_hz = 14;
  sweep.vibrato_depth = 0.03f;
  b.add(0, 0.50f, sweep);
  for (int i = 0; i < 4; ++i) b.add(0.25f + 0.05f * i, 0.12f, tone(C6 * (1 + 0.25f * i), Wave::Sine, 0.2f, pluck(30)));
  return b.finish(std::move(name));
}

ClipPtr equip(std::string name) {
  ClipBuilder b(0.30f);
  b.add(0, 0.04f, noise(0.9f, 3500, pluck(120, 0.0005f, 0.005f), 141, 0, true));
  b.add(0, 0.05f, tone(320, Wave::Triangle, 0.4f, pluck(70), 200));
  b.add(0.14f, 0.05f, noise(1.0f, 2500, pluck(90, 0.0005f, 0.005f), 142, 0, true));
  b.add(0.14f, 0.16f, tone(150, Wave::Triangle, 0.5f, pluck(30), 90));
  return b.finish(std::move(name));
}

ClipPtr start_pressed(std::string name) {
  ClipBuilder b(0.26f);
  b.add(0, 0.09f, tone(G4, Wave::Saw, 0.4f, {0.003f, 10, 0.02f}));
  b.add(0.09f, 0.17f, tone(C5, Wave::Saw, 0.4f, {0.003f, 10, 0.04f}));
  b.add(0.09f, 0.17f, tone(C5 * 2, Wave::Sine, 0.2f, pluck(15)));
  return b.finish(std::move(name));
}

ClipPtr gift(std::string name) {
  ClipBuilder b(0.65f);
  const float notes[] = {E6, G6, C7, G6, C7, E6 * 2};
  for (int i = 0; i < 6; ++i) b.add(0.07f * i, 0.65f - 0.07f * i, tone(notes[i], Wave::Sine, 0.3f, pluck(10)));
  b.add(0, 0.65f, noise(0.12f, 8000, {0.1f, 3, 0.2f}, 151, 0, true));
  return b.finish(std::move(name));
}

ClipPtr gunshot(std::string name) {
  // Heard five times a second all level long: a round, punchy pop with the
  // hiss filtered away rather than a bright crack.
  ClipBuilder b(0.24f);
  b.add(0, 0.20f, noise(0.8f, 3500, pluck(30, 0.0005f, 0.02f), 61, 500));
  Tone body = tone(240, Wave::Triangle, 0.8f, pluck(28, 0.001f, 0.02f), 70);
  body.cutoff = 1500;
  body.cutoff_end = 300;
  b.add(0, 0.18f, body);
  b.add(0, 0.006f, noise(0.35f, 5000, pluck(500, 0.0003f, 0.002f), 62, 0, true));
  return b.finish(std::move(name));
}

ClipPtr explosion(std::string name) {
  // A thump you feel, a roar that darkens as it rolls off, and debris.
  ClipBuilder b(1.00f);
  b.add(0, 1.00f, noise(1.0f, 2500, {0.003f, 4, 0.1f}, 71, 180));
  Tone thump = tone(110, Wave::Sine, 0.9f, {0.002f, 6, 0.1f}, 32);
  b.add(0, 0.80f, thump);
  Tone roar = tone(55, Wave::Saw, 0.25f, {0.01f, 3, 0.2f}, 40);
  roar.cutoff = 600;
  roar.cutoff_end = 120;
  roar.resonance = 0.3f;
  b.add(0, 0.9f, roar);
  for (int i = 0; i < 5; ++i)
    b.add(0.08f + 0.11f * i, 0.03f, noise(0.3f - 0.04f * i, 3000, pluck(120, 0.001f, 0.01f), 72 + i, 0, true));
  return b.finish(std::move(name));
}

ClipPtr enemy_spawn(std::string name) {
  ClipBuilder b(0.40f);
  Tone growl = tone(90, Wave::Saw, 0.5f, {0.03f, 4, 0.08f}, 140);
  growl.vibrato_hz = 18;
  growl.vibrato_depth = 0.06f;
  b.add(0, 0.40f, growl);
  b.add(0, 0.40f, noise(0.4f, 400, {0.03f, 5, 0.08f}, 81));
  return b.finish(std::move(name));
}

ClipPtr gate_up(std::string name) {
  // A bright rising arpeggio with a filter opening under it: stronger.
  ClipBuilder b(0.60f);
  const float notes[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) {
    Tone t = tone(notes[i], Wave::Triangle, 0.5f, pluck(7));
    t.fm_ratio = 2.0f;
    t.fm_index = 0.4f;
    b.add(0.08f * i, 0.60f - 0.08f * i, t);
  }
  Tone sweep = tone(C3, Wave::Saw, 0.22f, {0.01f, 3, 0.1f}, C4);
  sweep.cutoff = 300;
  sweep.cutoff_end = 4000;
  sweep.resonance = 0.6f;
  sweep.detune_cents = 8;
  b.add(0, 0.45f, sweep);
  return b.finish(std::move(name));
}

ClipPtr gate_down(std::string name) {
  // The same falling, with the filter closing: weaker.
  ClipBuilder b(0.60f);
  const float notes[] = {G5, E5, C5, G4};
  for (int i = 0; i < 4; ++i) b.add(0.1f * i, 0.60f - 0.1f * i, tone(notes[i], Wave::Triangle, 0.5f, pluck(7)));
  Tone sweep = tone(C4, Wave::Saw, 0.25f, {0.01f, 3, 0.1f}, C3);
  sweep.cutoff = 4000;
  sweep.cutoff_end = 250;
  sweep.resonance = 0.5f;
  b.add(0, 0.5f, sweep);
  return b.finish(std::move(name));
}

ClipPtr victory_jingle(std::string name) {
  // A quick run up to a held brass chord: detuned saws opening through a
  // filter, over a bass and a cymbal.
  ClipBuilder b(2.00f);
  const float run[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i) {
    Tone t = tone(run[i], Wave::Square, 0.3f, {0.005f, 4, 0.03f});
    t.cutoff = 3000;
    b.add(0.15f * i, 0.14f, t);
  }
  for (float n : {C5, E5, G5, C6}) {
    Tone brass = tone(n, Wave::Saw, 0.16f, {0.03f, 1.1f, 0.3f});
    brass.detune_cents = 7;
    brass.cutoff = 700;
    brass.cutoff_end = 3500;
    brass.vibrato_hz = 5.5f;
    brass.vibrato_depth = 0.004f;
    b.add(0.45f, 1.50f, brass);
  }
  b.add(0.45f, 1.50f, tone(C3, Wave::Triangle, 0.4f, {0.01f, 1.5f, 0.3f}));
  b.add(0.45f, 1.30f, noise(0.2f, 5000, {0.002f, 3, 0.3f}, 91, 0, true));
  return b.finish(std::move(name));
}

ClipPtr fail_jingle(std::string name) {
  ClipBuilder b(1.80f);
  const float steps[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i) {
    b.add(0.38f * i, 0.35f, tone(steps[i], Wave::Square, 0.35f, {0.01f, 1.5f, 0.05f}));
    b.add(0.38f * i, 0.35f, tone(steps[i] / 2, Wave::Saw, 0.12f, {0.01f, 1.5f, 0.05f}));
  }
  Tone last = tone(E4, Wave::Square, 0.35f, {0.01f, 1.0f, 0.2f}, 311.13f);
  last.vibrato_hz = 6;
  last.vibrato_depth = 0.02f;
  b.add(1.14f, 0.66f, last);
  b.add(1.14f, 0.66f, tone(E4 / 2, Wave::Saw, 0.12f, {0.01f, 1.0f, 0.2f}, 155.56f));
  return b.finish(std::move(name));
}

ClipPtr open_fire(std::string name) {
  ClipBuilder b(0.45f);
  for (int i = 0; i < 3; ++i) {
    b.add(0.09f * i, 0.18f, noise(0.9f, 5000, pluck(35, 0.0005f), 161 + i, 900));
    b.add(0.09f * i, 0.10f, tone(140 - 15 * i, Wave::Triangle, 0.5f, pluck(35), 60));
  }
  return b.finish(std::move(name));
}

ClipPtr mission_accomplish(std::string name) {
  ClipBuilder b(1.60f);
  struct Note {
    float at, len, f;
  };
  const Note notes[] = {{0, 0.14f, G4}, {0.16f, 0.14f, G4}, {0.32f, 0.14f, G4}, {0.48f, 1.12f, C5}};
  for (const Note& n : notes) {
    b.add(n.at, n.len, tone(n.f, Wave::Saw, 0.3f, {0.02f, 1.0f, 0.08f}));
    b.add(n.at, n.len, tone(n.f * 1.5f, Wave::Saw, 0.18f, {0.02f, 1.0f, 0.08f}));
  }
  b.add(0.48f, 1.12f, tone(C3, Wave::Triangle, 0.4f, {0.02f, 1.2f, 0.2f}));
  b.add(0.48f, 0.4f, noise(0.25f, 3000, {0.002f, 6, 0.1f}, 171));
  return b.finish(std::move(name));
}

ClipPtr under_heavy_fire(std::string name) {
  ClipBuilder b(1.30f);
  for (int i = 0; i < 2; ++i) {
    b.add(0.45f * i, 0.85f, noise(0.9f, 1200, {0.005f, 5, 0.1f}, 181 + i, 150));
    b.add(0.45f * i, 0.6f, tone(60, Wave::Triangle, 0.6f, {0.005f, 5, 0.1f}, 35));
  }
  for (int i = 0; i < 9; ++i)
    b.add(0.05f + 0.13f * i, 0.02f, noise(0.35f, 4000, pluck(150, 0.0005f, 0.005f), 190 + i, 0, true));
  return b.finish(std::move(name));
}

ClipPtr player_killed_trombone(std::string name) {
  ClipBuilder b(1.70f);
  const float steps[] = {A3, 207.65f, G3};
  for (int i = 0; i < 3; ++i) b.add(0.3f * i, 0.28f, tone(steps[i], Wave::Saw, 0.45f, {0.02f, 1.0f, 0.05f}));
  Tone last = tone(Fs3, Wave::Saw, 0.45f, {0.02f, 0.8f, 0.2f}, E3);
  last.vibrato_hz = 5;
  last.vibrato_depth = 0.03f;
  b.add(0.9f, 0.8f, last);
  return b.finish(std::move(name));
}

ClipPtr player_killed_fall(std::string name) {
  ClipBuilder b(1.30f);
  b.add(0, 1.1f, tone(1200, Wave::Triangle, 0.4f, {0.01f, 1.0f, 0.1f}, 180));
  b.add(1.0f, 0.3f, tone(70, Wave::Sine, 0.9f, pluck(12), 40));
  b.add(1.0f, 0.3f, noise(0.5f, 700, pluck(15), 201));
  return b.finish(std::move(name));
}

ClipPtr player_killed_heartbeat(std::string name) {
  ClipBuilder b(1.60f);
  const float beats[] = {0, 0.35f, 0.85f};
  for (float t : beats) {
    b.add(t, 0.12f, tone(55, Wave::Sine, 0.9f, pluck(25), 45));
    b.add(t + 0.13f, 0.10f, tone(50, Wave::Sine, 0.6f, pluck(30), 40));
  }
  b.add(0, 1.6f, tone(A4 / 2, Wave::Triangle, 0.08f, {0.3f, 1.5f, 0.3f}, A4 / 4));
  return b.finish(std::move(name));
}

namespace {
// The loops are long and dense; at half the effects' rate they cost half to
// make and to keep, and a phone speaker loses nothing above 11 kHz of music.
constexpr int kMusicRate = ClipBuilder::kSampleRate / 2;

struct Note {
  float beat, beats, freq;  // where in the bar, how long, which pitch
};

// A drum kit shared by both loops: a kick that drops in pitch, a snare of
// filtered noise over a short tone, hats of high-passed noise.
void kick(ClipBuilder& b, float t, float amp) {
  b.add(t, 0.30f, tone(160, Wave::Sine, amp, pluck(11, 0.001f, 0.04f), 42));
  b.add(t, 0.012f, noise(amp * 0.3f, 3000, pluck(300, 0.0005f, 0.004f), 7));
}
void snare(ClipBuilder& b, float t, float amp, uint32_t seed) {
  b.add(t, 0.22f, noise(amp, 7000, pluck(18, 0.001f, 0.04f), seed, 2500));
  b.add(t, 0.12f, tone(210, Wave::Triangle, amp * 0.5f, pluck(35), 170));
}
void hat(ClipBuilder& b, float t, float amp, float len, uint32_t seed) {
  b.add(t, len, noise(amp, 7000, pluck(len > 0.1f ? 12 : 70, 0.0005f, 0.01f), seed, 0, true));
}
}  // namespace

ClipPtr music_loop(std::string name) {
  // The level's drive: 128 beats a minute, eight bars in A minor (Am F C G,
  // Am F G E) over four on the floor. A pulsing filtered bass in eighths, a
  // wide pad, a plucked arpeggio in the first half and a lead with a
  // slap-back echo in the second. Rendered with wrap-around so tails at the
  // end continue into the start and the loop has no seam.
  constexpr float kBeat = 60.0f / 128;
  constexpr float kBar = 4 * kBeat;
  constexpr float D5 = 587.33f, A5 = 880.00f, B4 = 493.88f, Gs4 = 415.30f, E2 = 82.41f;
  ClipBuilder b(8 * kBar, true, kMusicRate);
  struct Chord {
    float bass;
    float notes[3];
  };
  const Chord chords[8] = {{A2, {A3, C4, E4}}, {F2, {F3, A3, C4}}, {C3, {C4, E4, G4}}, {G2, {G3, B3, D4}},
                           {A2, {A3, C4, E4}}, {F2, {F3, A3, C4}}, {G2, {G3, B3, D4}}, {E2, {Gs4 / 2, B3, E4}}};
  const Note lead[] = {
      {0, 1, E5},      {1, 0.5f, A5},   {1.5f, 0.5f, G5}, {2, 1, E5},      {3, 0.5f, D5},  {3.5f, 0.5f, C5},  // bar 5
      {0, 1, C5},      {1, 0.5f, D5},   {1.5f, 1.5f, E5}, {3, 1, C5},                                       // bar 6
      {0, 1, D5},      {1, 0.5f, G5},   {1.5f, 0.5f, E5}, {2, 1, D5},      {3, 1, B4},                      // bar 7
      {0, 1.5f, E5},   {1.5f, 0.5f, D5}, {2, 0.5f, C5},   {2.5f, 0.5f, B4}, {3, 1, Gs4}};                   // bar 8
  const int lead_bar[] = {4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7};
  const int arp[8] = {0, 1, 2, 1, 0, 2, 1, 2};
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = chords[bar];
    const float t0 = bar * kBar;
    // The pad: darkened saws, the middle voice doubled a little sharp and
    // flat, which is enough beating to make the chord shimmer.
    for (float n : c.notes) {
      Tone pad = tone(n, Wave::Saw, 0.05f, {0.12f, 0.25f, 0.15f});
      pad.detune_cents = n == c.notes[1] ? 9.0f : 0.0f;
      pad.cutoff = 1400;
      pad.cutoff_end = 900;
      b.add(t0, kBar, pad);
    }
    for (int e = 0; e < 8; ++e) {
      const float t = t0 + e * kBeat / 2;
      // The bass opens bright on each eighth and closes: the pulse that drives.
      Tone bass = tone(e % 4 == 3 ? c.bass * 2 : c.bass, Wave::Saw, 0.42f, {0.004f, 5, 0.03f});
      bass.cutoff = e % 2 ? 1100 : 1700;
      bass.cutoff_end = 220;
      bass.resonance = 0.55f;
      b.add(t, kBeat / 2 * 0.92f, bass);
      if (bar < 4) {
        Tone pl = tone(c.notes[arp[e]] * 2, Wave::Square, 0.07f, pluck(9, 0.003f, 0.03f));
        pl.cutoff = 3200;
        pl.cutoff_end = 1200;
        b.add(t, 0.2f, pl);
      }
      hat(b, t + kBeat / 4, 0.1f, 0.04f, 300 + bar * 8 + e);
    }
    for (int beat = 0; beat < 4; ++beat) {
      const float t = t0 + beat * kBeat;
      kick(b, t, 0.75f);
      if (beat % 2 == 1) snare(b, t, 0.34f, 400 + bar * 4 + beat);
    }
    if (bar % 2 == 1) hat(b, t0 + 3.5f * kBeat, 0.09f, 0.22f, 500 + bar);  // an open hat into the next pair
  }
  // The lead, each note sounding again, quieter, three quarters of a beat
  // later (a slap-back that only the lead has).
  for (size_t i = 0; i < std::size(lead); ++i) {
    const Note& n = lead[i];
    const float t = lead_bar[i] * kBar + n.beat * kBeat;
    for (int tap = 0; tap < 2; ++tap) {
      Tone l = tone(n.freq, Wave::Square, tap == 0 ? 0.13f : 0.045f, {0.01f, 1.2f, 0.06f});
      l.vibrato_hz = 5.5f;
      l.vibrato_depth = 0.006f;
      l.detune_cents = tap == 0 ? 6.0f : 0.0f;
      l.cutoff = 2600;
      l.cutoff_end = 1500;
      l.resonance = 0.3f;
      b.add(t + tap * 0.75f * kBeat, n.beats * kBeat * 0.95f, l);
    }
  }
  return b.finish(std::move(name));
}

ClipPtr menu_loop(std::string name) {
  // The menus: 100 beats a minute, eight bars in C (C G Am F, C G F G), a
  // bell melody over a soft pad and a round bass, with a room echo. Built
  // like the level loop so it wraps without a seam.
  constexpr float kBeat = 60.0f / 100;
  constexpr float kBar = 4 * kBeat;
  constexpr float D5 = 587.33f, F5 = 698.46f, A5 = 880.00f, B4 = 493.88f;
  ClipBuilder b(8 * kBar, true, kMusicRate);
  const float chords[8][3] = {{C4, E4, G4}, {B3, D4, G4}, {A3, C4, E4}, {A3, C4, F4},
                              {C4, E4, G4}, {B3, D4, G4}, {A3, C4, F4}, {B3, D4, G4}};
  const float bass[8] = {C3, G2, A2, F2, C3, G2, F2, G2};
  const Note melody[] = {
      {0, 0.5f, G4},  {0.5f, 0.5f, C5}, {1, 1, E5},      {2, 0.5f, D5},  {2.5f, 0.5f, C5}, {3, 1, E5},   // 1
      {0, 1.5f, D5},   {1.5f, 0.5f, B4}, {2, 2, G4},                                                      // 2
      {0, 0.5f, A4},  {0.5f, 0.5f, C5}, {1, 1, E5},      {2, 1, G5},     {3, 1, E5},                      // 3
      {0, 1.5f, F5},   {1.5f, 0.5f, E5}, {2, 2, C5},                                                       // 4
      {0, 0.5f, E5},   {0.5f, 0.5f, G5}, {1, 1, C6},      {2, 0.5f, B5},  {2.5f, 0.5f, A5}, {3, 1, G5},   // 5
      {0, 1, D5},      {1, 1, G5},       {2, 1, F5},      {3, 1, D5},                                      // 6
      {0, 0.5f, C5},   {0.5f, 0.5f, D5}, {1, 1, F5},      {2, 1, A5},     {3, 1, G5},                      // 7
      {0, 1, G5},      {1, 0.5f, F5},    {1.5f, 0.5f, E5}, {2, 2, D5}};                                    // 8
  const int bar_of[] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,
                        6, 6, 6, 6, 6, 7, 7, 7, 7};
  static_assert(std::size(melody) == std::size(bar_of));
  for (int bar = 0; bar < 8; ++bar) {
    const float t0 = bar * kBar;
    for (float n : chords[bar]) {
      Tone pad = tone(n, Wave::Triangle, 0.07f, {0.35f, 0.1f, 0.4f});
      pad.detune_cents = n == chords[bar][1] ? 7.0f : 0.0f;
      pad.cutoff = 1800;
      b.add(t0, kBar, pad);
    }
    for (int half = 0; half < 2; ++half) {
      Tone low = tone(half ? bass[bar] * 1.5f : bass[bar], Wave::Triangle, 0.3f, {0.01f, 1.6f, 0.1f});
      low.cutoff = 700;
      b.add(t0 + half * 2 * kBeat, 2 * kBeat, low);
    }
    for (int e = 0; e < 8; ++e) hat(b, t0 + e * kBeat / 2, e % 2 ? 0.035f : 0.02f, 0.05f, 600 + bar * 8 + e);
    kick(b, t0, 0.35f);
    kick(b, t0 + 2.5f * kBeat, 0.25f);
  }
  for (size_t i = 0; i < std::size(melody); ++i) {
    const Note& n = melody[i];
    Tone bell = tone(n.freq, Wave::Sine, 0.22f, {0.004f, 2.6f, 0.08f});
    bell.fm_ratio = 2.0f;
    bell.fm_index = 1.1f;
    b.add(bar_of[i] * kBar + n.beat * kBeat, std::max(0.6f, n.beats * kBeat), bell);
  }
  b.echo(0.75f * kBeat, 0.32f, 3);
  return b.finish(std::move(name));
}

const char* build_stamp() { return __DATE__ " " __TIME__; }

}  // namespace platform::synth
