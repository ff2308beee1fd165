#pragma once
// The embedded ad network: no real ads, but the same rhythm. Initialization
// and loads answer after a delay, a load fills by chance (its own seeded
// generator), a shown video covers the screen for its length in real time
// and completes, or is skipped when closed early, and a banner strip can be
// loaded, placed, shown and hidden. Outcomes are queued and delivered by
// advance(), which the frame calls with real time (AdNetworkDriver).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/random.h"
#include "platform/services/ad_network.h"

namespace platform {

struct SimulatedAdConfig {
  double init_delay = 0.5;       // seconds until initialization answers
  double load_delay = 1.0;       // seconds until a load answers
  double fill_rate = 0.9;        // chance that a load fills, 0..1
  double video_length = 5.0;     // seconds a shown video covers the screen
  double skippable_after = 2.0;  // seconds before a video may be closed; negative: never
  int banner_width = 320;        // banner strip size in pixels
  int banner_height = 50;

  // Reads a JSON object with the keys "init_delay_seconds", "load_delay_seconds",
  // "fill_rate", "video_length_seconds", "skippable_after_seconds",
  // "banner_width", "banner_height". A missing or broken file, or a bad value,
  // logs a warning and keeps the built-in value.
  static SimulatedAdConfig from_file(const std::string& path);
  static SimulatedAdConfig from_json_text(std::string_view text, std::string_view source);
};

struct SimulatedAdStats {
  int initializations = 0;
  int loads_requested = 0;
  int loads_filled = 0;
  int loads_unfilled = 0;
  int shows_started = 0;
  int shows_completed = 0;
  int shows_skipped = 0;
  int show_failures = 0;
  int banner_shows = 0;
};

class SimulatedAdNetwork : public AdNetwork {
 public:
  explicit SimulatedAdNetwork(SimulatedAdConfig config = {}, uint64_t seed = 1);

  void initialize(const std::string& game_id, bool test_mode) override;
  bool is_initialized() const override { return initialized_; }
  void set_metadata(const AdMetaData& metadata) override;

  void load(const std::string& placement) override;
  bool is_ready(const std::string& placement) const override;
  void show(const std::string& placement) override;

  void banner_set_position(BannerAnchor anchor) override;
  void banner_load(const std::string& placement) override;
  void banner_show(const std::string& placement) override;
  void banner_hide() override;

  void advance(double real_now) override;

  // The player closes the video on screen (window button, headless bot).
  // Returns false when nothing is showing or it may not be closed yet.
  bool close_current();

  // --- what the screen shows, for the window, the transcript and tests ---
  bool is_showing() const { return !showing_.empty(); }
  const std::string& showing() const { return showing_; }  // empty when nothing covers the screen
  double showing_elapsed() const { return is_showing() ? now_ - show_started_at_ : 0.0; }
  bool banner_visible() const { return banner_visible_; }
  const std::string& banner_placement() const { return banner_placement_; }
  BannerAnchor banner_position() const { return banner_anchor_; }
  int banner_width() const { return config_.banner_width; }
  int banner_height() const { return config_.banner_height; }
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }
  std::optional<std::string> metadata(std::string_view category, std::string_view key) const;
  const SimulatedAdStats& stats() const { return stats_; }
  const SimulatedAdConfig& config() const { return config_; }
  size_t pending() const { return pending_.size(); }

 private:
  enum class Kind { Initialized, LoadAnswer, ShowStart, ShowComplete, ShowFailed, BannerAnswer, BannerShown, BannerHidden };
  struct Pending {
    uint64_t seq = 0;
    double due = 0;
    Kind kind = Kind::Initialized;
    std::string placement;
    bool failed = false;                   // answer already decided as a failure
    int error = 0;                         // AdInitError / AdLoadError / AdShowError
    std::string message;
    AdShowCompletion completion = AdShowCompletion::Completed;
    uint64_t show_id = 0;
    uint64_t banner_request = 0;           // a banner show still wanted
    bool show_banner_after = false;
  };

  Pending& queue(Kind kind, double delay, const std::string& placement);
  void deliver(Pending& p);
  void deliver_load(Pending& p);
  void deliver_banner(Pending& p);
  bool roll_fill();

  SimulatedAdConfig config_;
  Random random_;
  std::vector<Pending> pending_;
  uint64_t next_seq_ = 1;
  double now_ = 0;

  bool initialized_ = false;
  std::string game_id_;
  bool test_mode_ = false;
  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> metadata_;
  std::map<std::string, bool, std::less<>> loaded_;

  std::string showing_;
  double show_started_at_ = 0;
  uint64_t show_id_ = 0;

  bool banner_visible_ = false;
  std::string banner_placement_;
  BannerAnchor banner_anchor_ = BannerAnchor::BottomCenter;
  uint64_t banner_request_ = 0;

  SimulatedAdStats stats_;
};

}  // namespace platform
