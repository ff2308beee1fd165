#pragma once
// What the game asks of the device it runs on: open an address in the
// browser or store, quit, who and where it is (package identifier, platform,
// development build), whether the internet is reachable, and the display
// settings it requests (frame rate, screen sleep, orientation), which the main
// loop and window read back.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RuntimePlatform { DesktopLinux, DesktopWindows, DesktopMac, Android, IPhone };
enum class InternetReachability { NotReachable, ViaCarrierData, ViaLocalArea };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Screen sleep time-out in seconds, or one of these.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

const char* to_string(RuntimePlatform p);
const char* to_string(InternetReachability r);
const char* to_string(ScreenOrientation o);

class Application {
 public:
  virtual ~Application() = default;

  virtual void open_url(std::string_view url) = 0;
  // Asks the main loop to stop after the current frame.
  virtual void quit() = 0;
  virtual bool quit_requested() const = 0;

  virtual const std::string& package_identifier() const = 0;
  virtual RuntimePlatform platform() const = 0;
  virtual bool is_development_build() const = 0;
  virtual InternetReachability internet_reachability() const = 0;

  virtual void set_target_frame_rate(int fps) = 0;
  virtual int target_frame_rate() const = 0;
  virtual void set_sleep_timeout(int seconds) = 0;
  virtual int sleep_timeout() const = 0;
  virtual void set_screen_orientation(ScreenOrientation o) = 0;
  virtual ScreenOrientation screen_orientation() const = 0;
};

// Why an address may not be opened, or "" when it may: http:// or https://
// (any case) with a host, and no control characters.
std::string open_address_error(std::string_view url);

struct DesktopApplicationSettings {
  std::string package_identifier = "com.drovenmark.game";
  RuntimePlatform platform = RuntimePlatform::DesktopLinux;
  bool development_build = false;  // --dev-build
  bool offline = false;            // --offline: no internet reachability
  // Whether addresses reach a browser; nullopt: when $DISPLAY or
  // $WAYLAND_DISPLAY is set.
  std::optional<bool> launch_browser;
  // Starts the browser for an accepted address; returns "" or why it could
  // not. Default: xdg-open URL, without a shell, not waited for.
  std::function<std::string(const std::string& url)> launcher;
};

class DesktopApplication : public Application {
 public:
  explicit DesktopApplication(DesktopApplicationSettings settings = {});

  // Every call logs "Opening address: URL". Accepted addresses are recorded
  // and, with a display, handed to the launcher; others are refused with a
  // warning.
  void open_url(std::string_view url) override;
  void quit() override;
  bool quit_requested() const override { return quit_requested_; }

  const std::string& package_identifier() const override { return settings_.package_identifier; }
  RuntimePlatform platform() const override { return settings_.platform; }
  bool is_development_build() const override { return settings_.development_build; }
  InternetReachability internet_reachability() const override { return reachability_; }

  void set_target_frame_rate(int fps) override { target_frame_rate_ = fps; }
  int target_frame_rate() const override { return target_frame_rate_; }
  void set_sleep_timeout(int seconds) override { sleep_timeout_ = seconds; }
  int sleep_timeout() const override { return sleep_timeout_; }
  void set_screen_orientation(ScreenOrientation o) override { orientation_ = o; }
  ScreenOrientation screen_orientation() const override { return orientation_; }

  // --- for tests and the runner ---
  void set_platform(RuntimePlatform p) { settings_.platform = p; }
  void set_development_build(bool on) { settings_.development_build = on; }
  void set_internet_reachability(InternetReachability r) { reachability_ = r; }
  void set_package_identifier(std::string id) { settings_.package_identifier = std::move(id); }
  void clear_quit_request() { quit_requested_ = false; }
  bool launches_browser() const { return launch_browser_; }
  // Accepted addresses, in order, whether or not a browser was started.
  const std::vector<std::string>& opened_addresses() const { return opened_; }
  const std::vector<std::string>& refused_addresses() const { return refused_; }

 private:
  DesktopApplicationSettings settings_;
  bool launch_browser_ = false;
  bool quit_requested_ = false;
  InternetReachability reachability_ = InternetReachability::ViaLocalArea;
  int target_frame_rate_ = 60;
  int sleep_timeout_ = kSleepSystemSetting;
  ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

// Starts `xdg-open url` with posix_spawnp (argument array, no shell), its
// standard streams on /dev/null, and reaps it on a detached thread. Returns
// "" or why it could not start.
std::string spawn_xdg_open(const std::string& url);

}  // namespace platform
