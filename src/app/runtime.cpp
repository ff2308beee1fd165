#include "app/runtime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "ads/ad_settings.h"
#include "ads/store_links.h"
#include "menus/economy_catalogue.h"
#include "platform/audio/clip_library.h"
#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/application.h"
#include "platform/services/calendar.h"
#include "platform/services/curl_web_requests.h"
#include "platform/services/java_bridge.h"
#include "platform/services/localization.h"
#include "platform/services/prefs_dump.h"
#include "platform/services/remote_settings.h"
#include "platform/services/save_dir.h"
#include "platform/services/services.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/services/sqlite_preference_store.h"
#include "state/saved_values.h"

namespace app {

std::string assets_dir() {
  if (const char* env = std::getenv("DROVENMARK_ASSETS"); env && *env) return env;
  return DROVENMARK_ASSETS_DIR;
}

Runtime::Runtime(const Options& options) : options_(options) {}

Runtime::~Runtime() {
  // The World first: its components may still call services while they go.
  world_.reset();
  analytics_tap_.reset();
  web_.reset();  // joins the worker; its cancellations land in the main queue
  platform::MainThreadQueue::instance().clear();
  platform::services() = {};
  platform::ClipLibrary::shared().use_cache_file({});
}

platform::PreferenceStore& Runtime::prefs() { return *prefs_; }

bool Runtime::start(std::string& error) {
  platform::SaveDirResult dir = platform::resolve_save_dir(options_.save_dir);
  if (!dir.ok()) {
    error = dir.error;
    return false;
  }
  save_dir_ = dir.path;
  std::string lock_error;
  // A prefs dump reading the directory holds it for a moment: wait that out.
  dir_lock_ = platform::SaveDirLock::exclusive(save_dir_, lock_error, std::chrono::milliseconds(500));
  if (dir_lock_.status() == platform::SaveDirLock::Status::Busy) {
    error = "another game is using the save directory " + save_dir_ +
            "; close that one first, or give this one its own --save-dir";
    return false;
  }
  if (!dir_lock_.held())
    platform::log_warning(lock_error + "; nothing keeps a second game from using the same saves");
  auto opened = platform::SqlitePreferenceStore::open(save_dir_);
  if (!opened.store) {
    error = opened.error;
    return false;
  }
  prefs_ = std::move(opened.store);
  // Synthesizing every clip was most of a start; later starts read them back.
  platform::ClipLibrary::shared().use_cache_file(save_dir_ + "/sound_clips.cache");
  const bool sequenced = replay_ || !options_.record.empty();
  if (replay_ && !start_replay(error)) return false;
  if (!options_.record.empty() && !start_recording(error)) return false;
  // After the recording's snapshot, so a replay starts from the same values and corrects them alike.
  check_saved_values(*prefs_);
  // A save that has reached the level, whatever it held: the level scene plays "levels_unlocked".
  if (options_.play_level > 0) prefs_->set_int("levels_unlocked", options_.play_level);

  platform::DesktopApplicationSettings app_settings;
  app_settings.development_build = options_.dev_build;
  app_settings.offline = options_.offline;
  if (options_.headless) app_settings.launch_browser = false;
  app_ = std::make_unique<platform::DesktopApplication>(app_settings);
  app_->set_target_frame_rate(options_.fps);

  web_ = std::make_unique<platform::CurlWebRequests>();
  if (sequenced) sequenced_web_ = std::make_unique<SequencedWebRequests>(*web_);
  const std::string assets = assets_dir();
  platform::SimulatedAdConfig ad_config = platform::SimulatedAdConfig::from_file(assets + "/ads.json");
  if (options_.ads_fill) ad_config.fill_rate = *options_.ads_fill;
  ads_ = std::make_unique<platform::SimulatedAdNetwork>(ad_config, options_.seed);
  remote_ = std::make_unique<platform::JsonRemoteSettings>(assets + "/remote_settings.json");
  remote_->check_local_file();
  if (sequenced) {
    // Stamps from the run's own clock, so a replay writes the same lines.
    analytics_ = std::make_unique<platform::FileAnalytics>(save_dir_, [this] {
      double t = epoch_ + (world_ ? world_->time().wall_time() : 0.0);
      return std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(t)));
    });
  } else {
    analytics_ = std::make_unique<platform::FileAnalytics>(save_dir_);
  }
  localization_ = std::make_unique<platform::Localization>(save_dir_);
  localization_->load_file(assets + "/localization.csv");
  java_ = std::make_unique<platform::DesktopJavaBridge>();
  // The options checked the date already.
  if (sequenced)
    calendar_ = std::make_unique<platform::FixedCalendar>(today_local_, today_utc_);
  else if (auto day = platform::parse_calendar_date(options_.today))
    calendar_ = std::make_unique<platform::FixedCalendar>(*day);
  else
    calendar_ = std::make_unique<platform::SystemCalendar>();

  platform::Services& s = platform::services();
  s.prefs = prefs_.get();
  s.app = app_.get();
  s.web = sequenced_web_ ? static_cast<platform::WebRequests*>(sequenced_web_.get()) : web_.get();
  s.ads = ads_.get();
  s.remote = remote_.get();
  // Through the tap, so the transcript can tell each event.
  analytics_tap_ = std::make_unique<AnalyticsTap>(*analytics_);
  s.analytics = analytics_tap_.get();
  s.localization = localization_.get();
  s.java = java_.get();
  s.calendar = calendar_.get();

  // Before the World: making it resets the statics that start from these.
  set_store_link_settings(load_store_link_settings(assets + "/links.json"));
  set_economy_catalogue(load_economy_catalogue(assets));
  AdSettings ad_settings = load_ad_settings(assets + "/ads.json", assets);
  if (!options_.promo_site.empty()) ad_settings.promo_site = options_.promo_site;
  set_ad_settings(std::move(ad_settings));

  world_ = std::make_unique<platform::World>();
  world_->random().set_seed(options_.seed);
  world_->ads_random().set_seed(options_.seed ^ 0xad5ad5ad5ad5ULL);
  world_->system<platform::AdNetworkDriver>();  // delivers ad outcomes at the start of each frame
  return true;
}

bool Runtime::start_replay(std::string& error) {
  const RecordingHeader& h = replay_->header;
  // The replay starts from the saves the recorded run started from.
  std::vector<platform::PrefWrite> writes;
  for (const platform::PrefEntry& e : h.prefs) writes.push_back({e.key, e.value});
  if (!writes.empty() && !prefs_->apply(writes)) {
    error = "cannot write the recorded saves into " + save_dir_;
    return false;
  }
  for (const auto& [name, text] : h.files) {
    std::string path = save_dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) {
      error = "cannot write " + path;
      return false;
    }
  }
  today_local_ = h.today_local;
  today_utc_ = h.today_utc;
  epoch_ = h.epoch;
  return true;
}

bool Runtime::start_recording(std::string& error) {
  recorder_ = std::make_unique<Recorder>();
  if (!recorder_->open(options_.record, error)) return false;
  RecordingHeader h;
  h.build = build_version();
  h.assets = assets_fingerprint(assets_dir());
  h.options = options_;
  h.front = !options_.screenshot.empty() ? "screenshot" : options_.headless ? "headless" : "window";
  // The day is fixed for the run (a session over midnight keeps its first day).
  if (auto day = platform::parse_calendar_date(options_.today)) {
    h.today_local = h.today_utc = *day;
  } else {
    platform::SystemCalendar system;
    h.today_local = system.today_local();
    h.today_utc = system.today_utc();
  }
  h.epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  h.epoch = std::floor(h.epoch * 1000.0) / 1000.0;  // as written
  h.prefs = prefs_->entries();
  const std::string language = save_dir_ + "/language.txt";
  if (std::FILE* f = std::fopen(language.c_str(), "rb")) {
    std::string text;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    h.files.emplace_back("language.txt", text);
  }
  recorder_->header(h);
  today_local_ = h.today_local;
  today_utc_ = h.today_utc;
  epoch_ = h.epoch;
  return true;
}

int run_prefs_dump(const Options& options) {
  platform::ConsoleSink console;
  platform::Log::add_sink(&console);
  int code = 0;
  // A reader: it creates, moves and repairs nothing, and may read beside a
  // running game (it sees what that game has committed).
  platform::SaveDirResult dir = platform::find_save_dir(options.save_dir);
  if (!dir.ok()) {
    std::fprintf(stderr, "drovenmark: %s\n", dir.error.c_str());
    code = 1;
  } else {
    platform::SaveDirLock lock = platform::SaveDirLock::shared(dir.path);
    auto read = platform::SqlitePreferenceStore::read(dir.path, lock.held());
    if (!read.values) {
      std::fprintf(stderr, "drovenmark: %s\n", read.error.c_str());
      code = 1;
    } else {
      for (const std::string& r : read.odd_rows) std::fprintf(stderr, "drovenmark: note: %s\n", r.c_str());
      platform::dump_preferences(*read.values, std::cout);
    }
  }
  platform::Log::remove_sink(&console);
  return code;
}

}  // namespace app
