#pragma once
// Custom analytics events (a name and named integer values), plus the two
// start-up steps the analytics side needs: starting the game services and
// checking for required consents. Sending is fire-and-forget.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/game_services.h"

namespace platform {

struct AnalyticsValue {
  std::string name;
  int value = 0;
};
using AnalyticsValues = std::vector<AnalyticsValue>;

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void custom_event(std::string_view name, const AnalyticsValues& values) = 0;
  virtual ServiceTask initialize_game_services() = 0;
  // Fails when the game services have not finished starting.
  virtual ServiceTask check_required_consents() = 0;
};

// Appends one JSON line per event to analytics.jsonl in the save directory:
// {"time":"2024-05-01T12:00:00.123Z","name":"...","values":{"level_number":3}}
class FileAnalytics : public Analytics {
 public:
  using WallClock = std::function<std::chrono::system_clock::time_point()>;
  explicit FileAnalytics(std::string save_dir, WallClock clock = nullptr);

  void custom_event(std::string_view name, const AnalyticsValues& values) override;
  // Both answer at the start of the next frame (main-thread queue).
  ServiceTask initialize_game_services() override;
  ServiceTask check_required_consents() override;

  const std::string& path() const { return path_; }
  bool game_services_ready() const { return *services_ready_; }

 private:
  std::string save_dir_;
  std::string path_;
  WallClock clock_;
  bool write_failing_ = false;  // say so once, not on every event
  std::shared_ptr<bool> services_ready_ = std::make_shared<bool>(false);
};

// Test double: keeps the events in memory. The start-up steps finish at once
// unless held; held tasks finish on release_tasks().
class RecordingAnalytics : public Analytics {
 public:
  struct Event {
    std::string name;
    AnalyticsValues values;
    // The value named `key`, or `def`.
    int value(std::string_view key, int def = 0) const;
  };

  void custom_event(std::string_view name, const AnalyticsValues& values) override;
  ServiceTask initialize_game_services() override;
  ServiceTask check_required_consents() override;

  const std::vector<Event>& events() const { return events_; }
  int count(std::string_view name) const;
  // The last event of that name, or nullptr.
  const Event* last(std::string_view name) const;
  void clear() { events_.clear(); }

  void hold_tasks(bool on) { hold_ = on; }
  // Finishes every held task; a failing `error` fails them.
  void release_tasks(const std::string& error = {});
  int initialize_calls() const { return initialize_calls_; }
  int consent_checks() const { return consent_checks_; }

 private:
  std::vector<Event> events_;
  std::vector<ServiceTask> held_;
  bool hold_ = false;
  bool ready_ = false;
  int initialize_calls_ = 0;
  int consent_checks_ = 0;
};

}  // namespace platform
