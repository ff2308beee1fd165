#pragma once
// A recording of a run: everything a headless replay needs to play it again
// frame for frame. Text, one record a line, read top to bottom:
//
//   drovenmark-recording 1          format version (always the first line)
//   build 0.1.0+abc1234             the build that made it; replays refuse others
//   assets 5f3c...                  fingerprint of the game data it ran on
//   seed 7
//   option levels 3                 options that change play (kRecordedOptions)
//   front headless                  headless | window | screenshot
//   today 2026-12-24 2026-12-24     local and UTC date, fixed for the run
//   epoch 1798117200.250            wall clock at the start (analytics stamps)
//   pref int "total_coins" 10       the saves the run started from
//   file "language.txt" "Spanish"   other save files the game reads
//   begin
//   screen 450 800                  screen size, before the next frame
//   touch press 0 225.5 200         a touch queued before the next frame
//   ad 225 120 late                 a press on the ad network's screen
//   frame 0.0166666675              one frame of that many real seconds
//   web 0                           request 0 finished after the last frame
//   end 4210                        frames in all (missing if the run was killed)
//
// Numbers are printed so that they read back to the same float.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "platform/core/math.h"
#include "platform/services/calendar.h"
#include "platform/services/preference_store.h"

namespace app {

inline constexpr int kRecordingFormat = 1;

// "0.1.0+<commit>": what a replay checks against its own.
std::string build_version();
// A fingerprint of every file under the assets directory (names and bytes).
std::string assets_fingerprint(const std::string& assets);

struct RecordingHeader {
  std::string build;
  std::string assets;
  Options options;       // the play options; the rest default
  std::string front = "headless";
  platform::CalendarDate today_local{}, today_utc{};
  double epoch = 0;      // seconds since 1970, UTC
  std::vector<platform::PrefEntry> prefs;
  std::vector<std::pair<std::string, std::string>> files;  // save-dir file name, contents
};

// One line after "begin".
struct RecordedEvent {
  enum Kind { Screen, Touch, Ad, Frame, Web } kind = Frame;
  int touch_kind = 0;   // platform::Touches::Kind
  int id = 0;           // touch id, or web request number
  platform::Vec2 p;     // touch or ad press position; screen size
  bool late = false;    // ad press after the frame's pause decision
  float dt = 0;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedEvent> events;
  long frames = 0;
  bool complete = false;  // an "end" line closed it
};

// Reads a recording; on failure returns nothing and says why (with the line number).
std::optional<Recording> read_recording(const std::string& path, std::string& error);

// Why the recording cannot be replayed by this build on this game data, or "".
std::string replay_refusal(const Recording& r, const std::string& assets);

// For --replay: reads the recording, checks this build may play it, takes
// its options into `o` (the front end becomes headless) and finds the saves
// a place: --save-dir when it is new or empty, else a new temporary
// directory. Returns 0, or the exit code after saying why on stderr.
int prepare_replay(Options& o, std::optional<Recording>& out);

// Writes a recording as the run goes, a line at a time; flushed every frame so
// a killed run leaves everything up to its last frame.
class Recorder {
 public:
  ~Recorder();
  bool open(const std::string& path, std::string& error);
  void header(const RecordingHeader& h);
  void screen(int w, int h);
  void touch(int kind, int id, platform::Vec2 p);
  void ad_press(platform::Vec2 p, bool late);
  void frame(float dt);
  void web(int n);
  void end(long frames);

 private:
  std::FILE* f_ = nullptr;
};

}  // namespace app
