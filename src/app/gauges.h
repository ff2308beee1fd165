#pragma once
// What a long run watches for growth: the process's resident memory and
// open files, and what the World and the signals hold. Cheap enough to read
// every level; the figures are read, never kept by the engine.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace app {

struct Gauges {
  long resident_kb = 0;  // resident set of the process
  long open_files = 0;   // descriptors open in the process
  size_t objects = 0, components = 0;
  size_t routines = 0;   // coroutine routines running
  size_t delayed_calls = 0;
  long subscribers = 0;  // entries held by every signal
  // The most of those three over a window of frames (keep_least); a single read: the same.
  size_t most_routines = 0, most_delayed_calls = 0;
  long most_subscribers = 0;

  // The least of each figure, memory the latest.
  void keep_least(const Gauges& o);
  // Everything but memory, against an earlier window: what must not grow in
  // a long run. Routines, delayed calls and subscribers come and go with the
  // flow (an ad shown queues its reload for 15 s, an open panel listens), so
  // this window's least must not pass the earlier window's most; objects,
  // components and open files must stay exactly equal.
  bool same_counts(const Gauges& o) const {
    return open_files == o.open_files && objects == o.objects && components == o.components &&
           routines <= o.most_routines && delayed_calls <= o.most_delayed_calls && subscribers <= o.most_subscribers;
  }};

Gauges read_gauges(const platform::World& world);

// Reads the gauges at marks of a long run: over the menu visits of the few
// levels after each mark (from the 30th frame of a visit, when nothing of the
// level is left), keeping the least of each count. A one-shot delayed call
// of the moment (an ad's reload) is not growth; a count that never comes
// back down is.
class GaugeMarks {
 public:
  explicit GaugeMarks(std::vector<int> levels) : levels_(std::move(levels)) {}
  // After every frame, with the levels played so far; true when a mark was just completed.
  bool after_frame(const platform::World& world, int played);
  const std::vector<int>& levels() const { return levels_; }
  const std::vector<Gauges>& read() const { return read_; }
  bool all_read() const { return read_.size() == levels_.size(); }

 private:
  std::vector<int> levels_;
  std::vector<Gauges> read_;
  static constexpr int kWindowLevels = 5;
  int menu_scene_ = -1, menu_frames_ = 0;
  bool open_ = false;
  int open_visit_ = -1, window_end_ = 0;
  Gauges least_;
};
// One line: "objects 812, components 2391, ...".
std::string describe(const Gauges& g);

}  // namespace app
