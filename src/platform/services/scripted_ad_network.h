#pragma once
// Ad network for tests: the test decides every outcome, the network records
// every call, and nothing is delivered until the test calls pump().
//
//   ScriptedAdNetwork ads;
//   ads.queue_load("Rewarded_Android", ScriptedLoad::no_fill());
//   ads.queue_show("Rewarded_Android", ScriptedShow::skipped());
//   ... game code calls load/show ...
//   ads.pump();   // subscribers of ads.events hear about it now
//
// A placement with nothing queued uses the default outcome (filled, completed).
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ad_network.h"

namespace platform {

struct ScriptedLoad {
  bool fill = true;
  AdLoadError error = AdLoadError::NoFill;
  std::string message;

  static ScriptedLoad filled() { return {}; }
  static ScriptedLoad no_fill() { return {false, AdLoadError::NoFill, "no fill"}; }
  static ScriptedLoad failed(AdLoadError e, std::string message) { return {false, e, std::move(message)}; }
};

struct ScriptedShow {
  bool fails = false;  // on_show_failure instead of start and completion
  AdShowError error = AdShowError::NotReady;
  std::string message;
  AdShowCompletion completion = AdShowCompletion::Completed;
  bool click = false;  // an on_show_click between start and completion

  static ScriptedShow completed() { return {}; }
  static ScriptedShow skipped() { return {false, AdShowError::NotReady, {}, AdShowCompletion::Skipped, false}; }
  static ScriptedShow unknown() { return {false, AdShowError::NotReady, {}, AdShowCompletion::Unknown, false}; }
  static ScriptedShow failed(AdShowError e, std::string message) {
    return {true, e, std::move(message), AdShowCompletion::Completed, false};
  }
};

// One call the game made. op: "initialize", "metadata", "load", "show",
// "banner_position", "banner_load", "banner_show", "banner_hide".
struct AdCall {
  std::string op;
  std::string placement;
  std::string detail;  // game id, "category.key=value", anchor name
};

class ScriptedAdNetwork : public AdNetwork {
 public:
  // --- scripting ---
  void queue_load(const std::string& placement, ScriptedLoad outcome);
  void queue_show(const std::string& placement, ScriptedShow outcome);
  void set_default_load(ScriptedLoad outcome) { default_load_ = std::move(outcome); }
  void set_default_show(ScriptedShow outcome) { default_show_ = std::move(outcome); }
  // The next initialize() fails with this error.
  void fail_initialization(AdInitError error, std::string message);
  // Marks a placement loaded (or not) without a load call.
  void set_ready(const std::string& placement, bool ready) { ready_[placement] = ready; }
  // Delivers every outcome owed so far, in call order; returns how many.
  // Outcomes caused by the delivered callbacks wait for the next pump.
  int pump();
  size_t pending() const { return pending_.size(); }

  // --- what was called ---
  const std::vector<AdCall>& calls() const { return calls_; }
  // Calls of an operation, optionally for one placement only.
  int count(std::string_view op, std::string_view placement = {}) const;
  void clear_calls() { calls_.clear(); }
  bool banner_visible() const { return banner_visible_; }
  const std::string& banner_placement() const { return banner_placement_; }
  BannerAnchor banner_position() const { return banner_anchor_; }
  std::optional<std::string> metadata(std::string_view category, std::string_view key) const;
  const std::string& game_id() const { return game_id_; }
  bool test_mode() const { return test_mode_; }

  // --- AdNetwork ---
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

 private:
  struct Pending {
    enum Kind { Init, Load, Show, BannerLoad, BannerShow };
    Pending(Kind k, std::string p) : kind(k), placement(std::move(p)) {}
    Kind kind;
    std::string placement;
    ScriptedLoad load_outcome;
    ScriptedShow show_outcome;
    bool init_ok = true;
    AdInitError init_error = AdInitError::Internal;
    std::string init_message;
  };

  ScriptedLoad next_load(const std::string& placement);
  ScriptedShow next_show(const std::string& placement);
  void record(std::string op, std::string placement = {}, std::string detail = {});
  void deliver(Pending& p);

  std::map<std::string, std::deque<ScriptedLoad>, std::less<>> loads_;
  std::map<std::string, std::deque<ScriptedShow>, std::less<>> shows_;
  ScriptedLoad default_load_;
  ScriptedShow default_show_;
  std::optional<std::pair<AdInitError, std::string>> init_failure_;
  std::map<std::string, bool, std::less<>> ready_;
  std::map<std::string, std::string, std::less<>> metadata_;  // "category.key" -> value
  std::vector<Pending> pending_;
  std::vector<AdCall> calls_;
  bool initialized_ = false;
  std::string game_id_;
  bool test_mode_ = false;
  bool banner_visible_ = false;
  std::string banner_placement_;
  BannerAnchor banner_anchor_ = BannerAnchor::BottomCenter;
};

}  // namespace platform
