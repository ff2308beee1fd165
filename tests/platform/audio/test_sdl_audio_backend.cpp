/*
 * Drives a real SDL output: opens a device under a chosen driver, mixes voices into a buffer the
 * test can read, and falls back to a silent backend when no device opens. Each test sets the
 * driver in the environment before opening. The tests call render themselves and look at the
 * loudest sample, while the device's own callback may be mixing the same voices. Where the dummy
 * driver is absent, the tests that need it skip.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio_world.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/core/log.h"

using namespace platform;

namespace {

// Picks SDL's audio driver for one test.
struct DriverScope {
  // The 1 replaces a value already in the environment. The destructor removes the variable rather
  // than restoring an earlier value, so scopes are not meant to be nested.
  explicit DriverScope(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
  ~DriverScope() { unsetenv("SDL_AUDIODRIVER"); }
};

float peak(const std::vector<float>& v) {
  float p = 0;
  for (float s : v) p = std::max(p, std::fabs(s));
  return p;
}

TEST(SdlAudioBackend, OpensTheDummyDeviceAndMixesOrReportsFailureCleanly) {
  DriverScope driver("dummy");
  ScopedLogCapture log;
  SdlAudioBackend out;
  if (!out.open(48000)) {
    // A build of SDL without the dummy driver: failure is a line of info, never an error.
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    GTEST_SKIP() << "SDL offers no dummy audio driver here";
  }
  EXPECT_TRUE(out.is_open());
  EXPECT_TRUE(out.sample_rate() == 44100 || out.sample_rate() == 48000) << out.sample_rate();
  EXPECT_GE(out.channels(), 1);

  auto clip = test::flat_clip("Tone", 0.5f, 0.5f, 8000);
  out.start_voice(5, *clip, 0.8f, false);
  EXPECT_TRUE(out.voice_sounding(5));
  std::vector<float> buf(256 * out.channels());
  out.render(buf.data(), 256);
  // The clip's flat level 0.5 times the gain 0.8 gives 0.4.
  EXPECT_NEAR(peak(buf), 0.4f, 1e-5);

  // The device thread mixes too, while the main thread changes voices.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits for three device callbacks, but gives up after five seconds so a stalled device fails
  // the test instead of hanging it. Switching the voice to looping keeps the half-second clip from
  // running out meanwhile.
  while (out.callbacks() < 3 && std::chrono::steady_clock::now() < deadline) {
    out.update_voice(5, 0.5f, true);
    std::this_thread::yield();
  }
  EXPECT_GE(out.callbacks(), 3u);
  out.stop_voice(5);
  out.render(buf.data(), 256);  // the fade
  // Silence is asserted on this second block only, since the block before it may still hold the
  // tail of the stopped voice.
  out.render(buf.data(), 256);
  EXPECT_EQ(peak(buf), 0.0f);
  EXPECT_FALSE(out.voice_sounding(5));
  out.release_voice(5);
}

TEST(SdlAudioBackend, NoDeviceFallsBackToTheSilentBackend) {
  DriverScope driver("no-such-driver");
  ScopedLogCapture log;
  auto backend = SdlAudioBackend::open_or_null();
  ASSERT_NE(backend, nullptr);
  EXPECT_STREQ(backend->name(), "null");
  ASSERT_FALSE(log.lines().empty());
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
  EXPECT_NE(log.lines().front().text.find("sounds play silently"), std::string::npos);
}

// Without a sound card, ALSA used to print its own eight lines on stderr.
TEST(SdlAudioBackend, NoSoundCardPrintsNothingOnStderr) {
  DriverScope driver("alsa");
  ScopedLogCapture log;
  char path[] = "/tmp/drovenmark-stderr-XXXXXX";
  int capture = mkstemp(path);
  ASSERT_GE(capture, 0);
  std::fflush(stderr);
  // Keeps the real stderr so it can be put back. Redirecting the descriptor, not a C++ stream,
  // also catches what C libraries print.
  int saved = dup(STDERR_FILENO);
  dup2(capture, STDERR_FILENO);
  bool opened = false;
  {
    // The inner scope destroys the backend while stderr is still redirected, so anything printed
    // on closing is captured as well.
    SdlAudioBackend out;
    opened = out.open(48000);
  }
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::string printed(4096, '\0');
  // Reading at offset 0 ignores the file position left behind by the writes. A failed read returns
  // -1, which becomes an empty string.
  printed.resize(static_cast<size_t>(std::max<ssize_t>(0, pread(capture, printed.data(), printed.size(), 0))));
  close(capture);
  unlink(path);
  if (opened) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(printed, "");
  for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
}

TEST(SdlAudioBackend, AudioSystemDrivesTheDeviceVoices) {
  DriverScope driver("dummy");
  auto sdl = std::make_unique<SdlAudioBackend>();
  if (!sdl->open()) GTEST_SKIP() << "SDL offers no dummy audio driver here";
  // Taken before the pointer is moved away; it stays valid because moving a unique_ptr hands over
  // the object without relocating it.
  SdlAudioBackend& out = *sdl;
  test::AudioWorld w;
  w.audio.use_backend(std::move(sdl));
  AudioSource* s = w.source("Speaker");
  s->volume = 0.5f;
  s->play_one_shot(test::flat_clip("Tone", 2.0f, 1.0f, 8000));
  std::vector<float> buf(512 * out.channels());
  out.render(buf.data(), 512);
  EXPECT_NEAR(peak(buf), 0.5f, 1e-5);
  s->game_object().set_active(false);
  w.frames(1);
  out.render(buf.data(), 512);  // fades out
  w.frames(1);                  // then the system lets the voice go
  out.render(buf.data(), 512);
  EXPECT_EQ(peak(buf), 0.0f);
  EXPECT_EQ(w.audio.voices_playing(), 0);
}

}  // namespace
