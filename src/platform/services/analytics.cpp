/*
 * Implements analytics twice: one version appends events to a file, the other records them in
 * memory. The file version opens and closes its log for each event and answers its start-up steps
 * through the main-thread queue, so callers get an unfinished task back. The recording version
 * settles tasks inside the call unless they are held for release_tasks. In both, a consent check
 * succeeds only once the game services are ready.
 */
#include "platform/services/analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr const char* kNotStarted = "the game services have not been initialized";

std::string iso_utc(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  int frac = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so -1500 ms gives -1 s and -500 ms; this turns it into -2 s
  // and 500 ms, printed as 23:59:58.500.
  if (frac < 0) {  // before 1970: floor, not truncate
    frac += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, frac);
  return buf;
}

}  // namespace

FileAnalytics::FileAnalytics(std::string save_dir, WallClock clock)
    : save_dir_(std::move(save_dir)), clock_(std::move(clock)) {
  path_ = (std::filesystem::path(save_dir_) / "analytics.jsonl").string();
  // Calling an empty std::function would throw, so a missing clock is replaced by the system one.
  if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

void FileAnalytics::custom_event(std::string_view name, const AnalyticsValues& values) {
  nlohmann::ordered_json line;
  line["time"] = iso_utc(clock_());
  line["name"] = std::string(name);
  // Starts as an explicit object so an event without values writes {} rather than null. If a name
  // repeats, the last value wins.
  nlohmann::ordered_json vals = nlohmann::ordered_json::object();
  for (const AnalyticsValue& v : values) vals[v.name] = v.value;
  line["values"] = std::move(vals);
  // Names come from game data; bytes that are not UTF-8 become U+FFFD rather
  // than aborting the write.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';

  std::error_code ec;
  // The error code is there to avoid an exception; a missing directory shows up as a failed open
  // below, which is reported.
  std::filesystem::create_directories(save_dir_, ec);
  std::FILE* f = std::fopen(path_.c_str(), "ab");
  bool ok = f != nullptr;
  std::string reason = ok ? std::string() : std::strerror(errno);
  if (f) {
    ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here. The
    // close also has to run after a short write, to release the handle.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) reason = "write failed";
  }
  if (!ok) {
    // Logs once per run of failures; the next successful write resets the flag, so a later failure
    // is logged again.
    if (!write_failing_) log_error("analytics: cannot write " + path_ + ": " + reason + "; events are dropped");
    write_failing_ = true;
    return;
  }
  write_failing_ = false;
}

ServiceTask FileAnalytics::initialize_game_services() {
  ServiceTask task;
  // The queued call may outlive this object. The weak pointer then skips the flag, while the task
  // still succeeds.
  std::weak_ptr<bool> ready = services_ready_;
  post_to_main([task, ready]() mutable {
    if (auto r = ready.lock()) *r = true;
    log_info("analytics: game services initialized");
    task.succeed();
  });
  return task;
}

ServiceTask FileAnalytics::check_required_consents() {
  ServiceTask task;
  // Readiness is sampled now, not when the answer is delivered, so a check made in the same frame
  // as the first initialize call fails.
  const bool ready = *services_ready_;
  if (!ready) log_error(std::string("analytics: cannot check consents: ") + kNotStarted);
  // Nothing here needs a consent; the answer still comes a frame later.
  post_to_main([task, ready]() mutable {
    if (ready)
      task.succeed();
    else
      task.fail(kNotStarted);
  });
  return task;
}

int RecordingAnalytics::Event::value(std::string_view key, int def) const {
  for (const AnalyticsValue& v : values)
    if (v.name == key) return v.value;
  return def;
}

void RecordingAnalytics::custom_event(std::string_view name, const AnalyticsValues& values) {
  // Copies name and values, so the record stays valid after the caller's data is gone.
  events_.push_back({std::string(name), values});
}

int RecordingAnalytics::count(std::string_view name) const {
  int n = 0;
  for (const Event& e : events_)
    if (e.name == name) ++n;
  return n;
}

const RecordingAnalytics::Event* RecordingAnalytics::last(std::string_view name) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

ServiceTask RecordingAnalytics::initialize_game_services() {
  ++initialize_calls_;
  ServiceTask task;
  if (hold_) {
    // ready_ stays false while the task is held, so consent checks keep failing until a release
    // without an error.
    held_.push_back(task);
  } else {
    ready_ = true;
    task.succeed();
  }
  return task;
}

ServiceTask RecordingAnalytics::check_required_consents() {
  ++consent_checks_;
  ServiceTask task;
  // Tested before hold_, so a check made too early fails at once even while tasks are being held.
  if (!ready_)
    task.fail(kNotStarted);
  else if (hold_)
    held_.push_back(task);
  else
    task.succeed();
  return task;
}

void RecordingAnalytics::release_tasks(const std::string& error) {
  // The list is emptied before any task finishes, so a task held in response to one of these joins
  // a fresh list and does not disturb the loop.
  auto held = std::move(held_);
  held_.clear();
  for (ServiceTask& t : held) {
    if (error.empty()) {
      // Set before succeed, so code reacting to the task already finds the services ready.
      ready_ = true;
      t.succeed();
    } else {
      t.fail(error);
    }
  }
}

}  // namespace platform
