#pragma once
// Everything a run of the game needs besides the frame loop: the save
// directory, the services installed in platform::services(), and the World.
// Tear-down happens in reverse order so nothing outlives what it uses.
#include <memory>
#include <optional>
#include <string>

#include "app/ad_watch.h"
#include "app/options.h"
#include "app/recording.h"
#include "app/sequenced_web_requests.h"
#include "platform/core/world.h"
#include "platform/services/save_dir.h"

namespace platform {
class SqlitePreferenceStore;
class MemoryPreferenceStore;
class PreferenceStore;
class DesktopApplication;
class CurlWebRequests;
class SimulatedAdNetwork;
class JsonRemoteSettings;
class FileAnalytics;
class Localization;
class DesktopJavaBridge;
class Calendar;
}  // namespace platform

namespace app {

// Where the game's data files are: $DROVENMARK_ASSETS, else the source tree's assets/.
std::string assets_dir();

class Runtime {
 public:
  explicit Runtime(const Options& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Resolves the save directory and installs the services. On failure
  // returns false with a message for the player in `error`.
  bool start(std::string& error);

  // A replay: the recording to play (before start()).
  void set_replay(Recording recording) { replay_ = std::move(recording); }
  const Recording* replay() const { return replay_ ? &*replay_ : nullptr; }
  // Recording this run (--record), or null.
  Recorder* recorder() { return recorder_.get(); }
  // Web requests in frames the app decides (recording or replaying), or null.
  SequencedWebRequests* sequenced_web() { return sequenced_web_.get(); }

  const Options& options() const { return options_; }
  const std::string& save_dir() const { return save_dir_; }
  platform::World& world() { return *world_; }
  platform::PreferenceStore& prefs();
  platform::DesktopApplication& application() { return *app_; }
  platform::SimulatedAdNetwork& ads() { return *ads_; }
  AnalyticsTap* analytics_tap() { return analytics_tap_.get(); }

 private:
  bool start_replay(std::string& error);
  bool start_recording(std::string& error);

  Options options_;
  std::string save_dir_;
  platform::SaveDirLock dir_lock_;  // held until everything that writes there is gone
  std::unique_ptr<platform::PreferenceStore> prefs_;
  std::unique_ptr<platform::DesktopApplication> app_;
  std::unique_ptr<platform::CurlWebRequests> web_;
  std::unique_ptr<SequencedWebRequests> sequenced_web_;
  std::optional<Recording> replay_;
  std::unique_ptr<Recorder> recorder_;
  double epoch_ = 0;  // wall clock at the start of a recorded or replayed run
  platform::CalendarDate today_local_{}, today_utc_{};
  std::unique_ptr<platform::SimulatedAdNetwork> ads_;
  std::unique_ptr<platform::JsonRemoteSettings> remote_;
  std::unique_ptr<platform::FileAnalytics> analytics_;
  std::unique_ptr<AnalyticsTap> analytics_tap_;
  std::unique_ptr<platform::Localization> localization_;
  std::unique_ptr<platform::DesktopJavaBridge> java_;
  std::unique_ptr<platform::Calendar> calendar_;
  std::unique_ptr<platform::World> world_;
};

// `drovenmark prefs dump`: prints the store; returns the exit code.
int run_prefs_dump(const Options& options);

}  // namespace app
