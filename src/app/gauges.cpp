/*
 * Fills a Gauges from /proc/self, the World and the signals, and folds many such reads into one
 * result per mark. after_frame drives this and must run once per frame, because it counts menu
 * frames itself. Once a visit has settled and the next mark is reached it opens a window, merges
 * later menu reads into least_, and finally moves that into read_.
 */
#include "app/gauges.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/signal.h"

namespace app {

namespace {

long resident_kb() {
  long pages_total = 0, pages_resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  const int n = std::fscanf(f, "%ld %ld", &pages_total, &pages_resident);
  std::fclose(f);
  // statm counts in pages: with 4096-byte pages, 2560 resident pages give 2560 * 4 = 10240 kB. A
  // failed read gives 0.
  return n == 2 ? pages_resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long open_files() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return 0;
  long n = 0;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n - 1;  // the directory being read
}

}  // namespace

void Gauges::keep_least(const Gauges& o) {
  resident_kb = o.resident_kb;
  open_files = std::min(open_files, o.open_files);
  objects = std::min(objects, o.objects);
  components = std::min(components, o.components);
  routines = std::min(routines, o.routines);
  delayed_calls = std::min(delayed_calls, o.delayed_calls);
  most_routines = std::max(most_routines, o.most_routines);
  most_delayed_calls = std::max(most_delayed_calls, o.most_delayed_calls);
  most_subscribers = std::max(most_subscribers, o.most_subscribers);
  subscribers = std::min(subscribers, o.subscribers);
}

Gauges read_gauges(const platform::World& world) {
  Gauges g;
  g.resident_kb = resident_kb();
  g.open_files = open_files();
  g.objects = world.live_object_count();
  g.components = world.live_component_count();
  g.routines = world.routine_count();
  // Least and most start equal, so keep_least can widen the range from the first read.
  g.most_routines = g.routines;
  g.delayed_calls = g.most_delayed_calls = world.invoke_count();
  g.subscribers = g.most_subscribers = platform::signal_subscriber_count();
  return g;
}

std::string describe(const Gauges& g) {
  char text[256];
  std::snprintf(text, sizeof text,
                "resident %.1f MB, open files %ld, objects %zu, components %zu, routines %zu-%zu, delayed calls "
                "%zu-%zu, signal subscribers %ld-%ld",
                g.resident_kb / 1024.0, g.open_files, g.objects, g.components, g.routines, g.most_routines,
                g.delayed_calls, g.most_delayed_calls, g.subscribers, g.most_subscribers);
  return text;
}

}  // namespace app

namespace app {

bool GaugeMarks::after_frame(const platform::World& world, int played) {
  const int scene = world.active_scene_id();
  const bool in_menu = world.active_scene_name() == "main_menu";
  // A visit already being sampled when the last level is reached is still read to its end.
  if (open_ && played >= window_end_ && (!in_menu || scene != open_visit_)) {
    read_.push_back(least_);
    open_ = false;
    return true;
  }
  if (!in_menu) return false;
  if (scene != menu_scene_) {
    menu_scene_ = scene;
    menu_frames_ = 0;
  }
  if (++menu_frames_ < 30) return false;
  if (open_) {
    least_.keep_least(read_gauges(world));
    // The number of finished marks is the index of the next one. With a mark at 10 first seen at
    // 12 played, the window ends at 17.
    open_visit_ = scene;
  } else if (read_.size() < levels_.size() && played >= levels_[read_.size()]) {
    open_ = true;
    open_visit_ = scene;
    window_end_ = played + kWindowLevels;
    least_ = read_gauges(world);
  }
  return false;
}

}  // namespace app
