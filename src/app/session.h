#pragma once
// One run of the game, whatever draws it: the scenes, the bot when asked,
// the watch that feeds the transcript, and when to stop. The headless,
// window and screenshot front ends each drive a Session frame by frame.
#include <chrono>
#include <memory>
#include <cstdio>
#include <vector>

#include "app/ad_screen.h"
#include "app/ad_watch.h"
#include "app/autoplay_bot.h"
#include "app/level_watch.h"
#include "app/runtime.h"
#include "app/transcript.h"
#include "platform/input/touches.h"

namespace app {

// Frames a headless run without the bot lasts when --frames is not given.
inline constexpr long kDefaultHeadlessFrames = 600;

// Writes what a run's frames take in (touches, ad presses, screen sizes,
// frame times, web answers) to the run's recording.
class SessionTap : public platform::Touches::Observer, public AdScreen::PressObserver {
 public:
  explicit SessionTap(Recorder& rec) : rec_(rec) {}
  void touch_queued(platform::Touches::Kind kind, int id, platform::Vec2 p) override {
    rec_.touch(static_cast<int>(kind), id, p);
  }
  void ad_pressed(platform::Vec2 p) override { rec_.ad_press(p, late); }
  bool late = false;  // inside the frame, after its pause decision

 private:
  Recorder& rec_;
};

class Session {
 public:
  // `until_quit`: no default frame or level limit (the window runs until closed).
  // `frames`: a frame limit that replaces --frames (0: keep it).
  Session(Runtime& runtime, std::FILE* out, bool until_quit = false, long frames = 0);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Builds the first scene; false (the error logged) when it cannot be built.
  bool begin();
  // One frame of dt real seconds; false once the run should stop.
  bool frame(float dt);
  // Scene dump (when asked) and the summary line; false when the dump could not be written.
  bool finish();

  long frames() const { return frames_; }
  Transcript& transcript() { return transcript_; }
  const LevelWatch& watch() const { return watch_; }
  // The ad network's screen over the game (the window routes presses to it while a video is up).
  AdScreen& ad_screen() { return ad_screen_; }

 private:
  // Replays: applies the recording's lines up to its next frame; false at its end.
  bool replay_inputs(float& dt);
  bool replay_web_answers();
  void record_web_answers();

  Runtime& runtime_;
  const Recording* replay_ = nullptr;
  size_t replay_pos_ = 0;
  Recorder* recorder_ = nullptr;
  std::unique_ptr<SessionTap> tap_;
  int screen_w_ = 0, screen_h_ = 0;  // last size written to the recording
  std::vector<platform::Vec2> late_ads_;  // a replayed frame's ad presses after its pause decision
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
