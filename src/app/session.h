#pragma once
// One run of the game, whatever draws it: the scenes, the bot when asked,
// the watch that feeds the transcript, and when to stop. The headless,
// window and screenshot front ends each drive a Session frame by frame.
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/ad_screen.h"
#include "app/ad_watch.h"
#include "app/autoplay_bot.h"
#include "app/level_watch.h"
#include "app/runtime.h"
#include "app/transcript.h"

namespace app {

// Frames a headless run without the bot lasts when --frames is not given.
inline constexpr long kDefaultHeadlessFrames = 600;

class Session {
 public:
  // `until_quit`: no default frame or level limit (the window runs until closed).
  // `frames`: a frame limit that replaces --frames (0: keep it).
  Session(Runtime& runtime, std::FILE* out, bool until_quit = false, long frames = 0);

  // Builds the first scene; false (the error logged) when it cannot be built.
  bool begin();
  // One frame of dt real seconds; false once the run should stop.
  bool frame(float dt);
  // Scene dump (when asked) and the summary line; false when the dump could not be written.
  bool finish();

  long frames() const { return frames_; }
  Transcript& transcript() { return transcript_; }
  // The ad network's screen over the game (the window routes presses to it while a video is up).
  AdScreen& ad_screen() { return ad_screen_; }

 private:
  Runtime& runtime_;
  Transcript transcript_;
  LevelWatch watch_;
  AdScreen ad_screen_;
  AdWatch ad_watch_;
  AutoplayBot bot_;
  std::vector<LevelEvent> events_;
  long frame_limit_ = 0;
  int level_limit_ = 0;
  long frames_ = 0;
  double finished_at_ = -1;
  std::chrono::steady_clock::time_point wall_start_;
};

}  // namespace app
