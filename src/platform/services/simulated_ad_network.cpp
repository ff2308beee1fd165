/*
 * Simulates ad answers by queueing timed outcomes and turning them into events. Requests such as
 * load() and show() add a Pending entry to pending_ instead of answering at once; advance() moves
 * now_, picks the entries that are due and passes them to deliver(), which updates state and emits
 * the event. Time stands still between advance() calls, so nothing is answered until the next one.
 * Videos and banners share loaded_, while show_id_ and banner_request_ tell a current outcome from
 * one that a later call has overtaken.
 */
#include "platform/services/simulated_ad_network.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace platform {

namespace {

// One number from the config object; a wrong type or a value outside
// [lo, hi] keeps the built-in value and says so.
template <class T>
void read_number(const nlohmann::json& obj, const char* key, T& out, double lo, double hi, std::string_view source) {
  // An absent key keeps the default silently; only a present but bad one warns.
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // Both bounds are allowed: a fill_rate of 1 passes, while 1.2 warns and keeps 0.9.
  if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
    std::ostringstream msg;
    msg << "ads: " << source << ": \"" << key << "\" must be a number from " << lo << " to " << hi << "; using "
        << out;
    log_warning(msg.str());
    return;
  }
  // For the int fields the cast drops the fraction, so a banner_width of 320.7 becomes 320.
  out = static_cast<T>(it->get<double>());
}

}  // namespace

SimulatedAdConfig SimulatedAdConfig::from_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log_warning("ads: cannot read " + path + "; using built-in ad settings");
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return from_json_text(text.str(), path);
}

SimulatedAdConfig SimulatedAdConfig::from_json_text(std::string_view text, std::string_view source) {
  SimulatedAdConfig c;
  // With exceptions turned off, a syntax error gives a discarded value, which the next check turns
  // into the built-in settings.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    log_warning("ads: " + std::string(source) + " is not a JSON object; using built-in ad settings");
    return c;
  }
  constexpr double kLong = 3600;  // an hour: anything longer is a typo
  read_number(doc, "init_delay_seconds", c.init_delay, 0, kLong, source);
  read_number(doc, "load_delay_seconds", c.load_delay, 0, kLong, source);
  read_number(doc, "fill_rate", c.fill_rate, 0, 1, source);
  read_number(doc, "video_length_seconds", c.video_length, 0, kLong, source);
  read_number(doc, "skippable_after_seconds", c.skippable_after, -1, kLong, source);
  read_number(doc, "banner_width", c.banner_width, 1, 4096, source);
  read_number(doc, "banner_height", c.banner_height, 1, 4096, source);
  return c;
}

SimulatedAdNetwork::SimulatedAdNetwork(SimulatedAdConfig config, uint64_t seed) : config_(config), random_(seed) {
  pending_.reserve(32);
}

// Appends an outcome due `delay` seconds after now_, the time of the last advance(). The returned
// reference points into pending_, so finish filling it in before the next queue() call, which may
// move the vector's elements.
SimulatedAdNetwork::Pending& SimulatedAdNetwork::queue(Kind kind, double delay, const std::string& placement) {
  Pending& p = pending_.emplace_back();
  p.seq = next_seq_++;
  p.due = now_ + delay;
  p.kind = kind;
  p.placement = placement;
  return p;
}

// Decides one load by chance. A rate of 1 or more fills without drawing a number, so it leaves the
// generator where it was.
bool SimulatedAdNetwork::roll_fill() {
  if (config_.fill_rate >= 1) return true;
  return random_.value() < config_.fill_rate;
}

void SimulatedAdNetwork::initialize(const std::string& game_id, bool test_mode) {
  ++stats_.initializations;
  game_id_ = game_id;
  test_mode_ = test_mode;
  // Repeating the call once initialized succeeds with no delay, even with an empty id. Before
  // that, an empty id still waits init_delay for its failure.
  Pending& p = queue(Kind::Initialized, initialized_ ? 0.0 : config_.init_delay, {});
  if (game_id.empty() && !initialized_) {
    p.failed = true;
    p.error = static_cast<int>(AdInitError::InvalidArgument);
    p.message = "game id is empty";
  }
}

void SimulatedAdNetwork::set_metadata(const AdMetaData& metadata) {
  auto& group = metadata_[metadata.category()];
  for (const auto& [key, value] : metadata.entries()) {
    // Merges into the category: a repeated key takes the new value and keys from earlier calls
    // stay.
    group.insert_or_assign(key, value);
    log_info("ad network: metadata " + metadata.category() + "." + key + " = " + value);
  }
}

std::optional<std::string> SimulatedAdNetwork::metadata(std::string_view category, std::string_view key) const {
  auto g = metadata_.find(category);
  if (g == metadata_.end()) return std::nullopt;
  auto e = g->second.find(key);
  if (e == g->second.end()) return std::nullopt;
  return e->second;
}

// Argument and state errors are decided here, at the time of the call, and fall due at once. A
// load made before the Initialized outcome is delivered therefore fails, even if initialization
// would finish within load_delay. Whether a valid load fills is decided later, in deliver_load().
void SimulatedAdNetwork::load(const std::string& placement) {
  ++stats_.loads_requested;
  Pending& p = queue(Kind::LoadAnswer, config_.load_delay, placement);
  if (placement.empty()) {
    p.due = now_;
    p.failed = true;
    p.error = static_cast<int>(AdLoadError::InvalidArgument);
    p.message = "placement id is empty";
  } else if (!initialized_) {
    p.due = now_;
    p.failed = true;
    p.error = static_cast<int>(AdLoadError::NotInitialized);
    p.message = "ad network is not initialized";
  }
}

bool SimulatedAdNetwork::is_ready(const std::string& placement) const {
  auto it = loaded_.find(placement);
  // A placement that has been played stays in the map as false, so finding it is not enough.
  return it != loaded_.end() && it->second;
}

// Refusals reach the caller as a ShowFailed outcome, not as a return value, and leave the loaded
// state and any running video untouched.
void SimulatedAdNetwork::show(const std::string& placement) {
  auto fail = [&](AdShowError e, std::string message) {
    ++stats_.show_failures;
    Pending& p = queue(Kind::ShowFailed, 0, placement);
    p.error = static_cast<int>(e);
    p.message = std::move(message);
  };
  if (!initialized_) return fail(AdShowError::NotInitialized, "ad network is not initialized");
  if (is_showing()) return fail(AdShowError::AlreadyShowing, "another ad is on screen");
  if (!is_ready(placement)) return fail(AdShowError::NotReady, "placement " + placement + " is not loaded");

  loaded_[placement] = false;  // a video plays once; the next show needs a new load
  showing_ = placement;
  show_started_at_ = now_;
  ++show_id_;
  ++stats_.shows_started;
  log_info("ad network: showing " + placement);
  queue(Kind::ShowStart, 0, placement);
  // Queued after ShowStart, so its higher seq keeps start before completion even when video_length
  // is 0.
  Pending& done = queue(Kind::ShowComplete, config_.video_length, placement);
  done.show_id = show_id_;
  done.completion = AdShowCompletion::Completed;
}

bool SimulatedAdNetwork::close_current() {
  if (!is_showing()) return false;
  double elapsed = now_ - show_started_at_;
  if (elapsed >= config_.video_length) return false;  // already over; its completion is due
  if (config_.skippable_after < 0 || elapsed < config_.skippable_after) {
    log_info("ad network: the video cannot be closed yet");
    return false;
  }
  // Remove the natural end first, or this show would report completion twice.
  for (size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].kind == Kind::ShowComplete && pending_[i].show_id == show_id_) {
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  Pending& p = queue(Kind::ShowComplete, 0, showing_);
  p.show_id = show_id_;
  p.completion = AdShowCompletion::Skipped;
  ++stats_.shows_skipped;
  log_info("ad network: " + showing_ + " skipped");
  // The screen is free right away, before the Skipped event goes out, so another show() can start
  // in between.
  showing_.clear();
  return true;
}

void SimulatedAdNetwork::banner_set_position(BannerAnchor anchor) { banner_anchor_ = anchor; }

void SimulatedAdNetwork::banner_load(const std::string& placement) {
  ++stats_.loads_requested;
  Pending& p = queue(Kind::BannerAnswer, config_.load_delay, placement);
  if (placement.empty() || !initialized_) {
    p.due = now_;
    p.failed = true;
    p.error = static_cast<int>(placement.empty() ? AdLoadError::InvalidArgument : AdLoadError::NotInitialized);
    p.message = placement.empty() ? "placement id is empty" : "ad network is not initialized";
  }
}

void SimulatedAdNetwork::banner_show(const std::string& placement) {
  // Makes any earlier banner show that is still queued or loading out of date.
  ++banner_request_;
  if (is_ready(placement) && initialized_) {
    Pending& p = queue(Kind::BannerShown, 0, placement);
    p.banner_request = banner_request_;
    return;
  }
  // Not loaded yet: load it and show it when it arrives, unless hidden meanwhile.
  banner_load(placement);
  // banner_load() has just appended its entry, so back() is that entry, whether it failed or not.
  pending_.back().show_banner_after = true;
  pending_.back().banner_request = banner_request_;
}

void SimulatedAdNetwork::banner_hide() {
  ++banner_request_;  // a show still waiting for its load is no longer wanted
  // Hiding a banner that is not yet visible emits no event; the waiting show is dropped when its
  // turn comes.
  if (!banner_visible_) return;
  banner_visible_ = false;
  log_info("ad network: banner hidden");
  queue(Kind::BannerHidden, 0, banner_placement_);
}

void SimulatedAdNetwork::advance(double real_now) {
  if (real_now < now_) {
    // The clock started over (a new world): keep what is owed at the same distance.
    double shift = real_now - now_;
    // For example, going from 100 back to 0 moves an outcome due at 101 to 1, still one second
    // away. Moving the start time too keeps the elapsed time of a running video.
    for (Pending& p : pending_) p.due += shift;
    show_started_at_ += shift;
  }
  now_ = real_now;
  // Outcomes queued while delivering wait for the next frame.
  const uint64_t limit = next_seq_;
  for (;;) {
    // Find the earliest due entry, with the lower seq winning a tie, so a long frame still
    // delivers in time order.
    size_t best = pending_.size();
    for (size_t i = 0; i < pending_.size(); ++i) {
      const Pending& p = pending_[i];
      if (p.seq >= limit || p.due > now_) continue;
      if (best == pending_.size() || p.due < pending_[best].due ||
          (p.due == pending_[best].due && p.seq < pending_[best].seq))
        best = i;
    }
    if (best == pending_.size()) break;
    // Take the entry out before delivering it: a handler may queue more outcomes, which could move
    // the elements of pending_.
    Pending p = std::move(pending_[best]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(best));
    deliver(p);
  }
}

void SimulatedAdNetwork::deliver(Pending& p) {
  switch (p.kind) {
    case Kind::Initialized:
      if (p.failed) {
        log_info("ad network: initialization failed: " + p.message);
        events.initialization_failed.emit(static_cast<AdInitError>(p.error), p.message);
        return;
      }
      initialized_ = true;
      log_info("ad network: initialized (game " + game_id_ + (test_mode_ ? ", test mode)" : ")"));
      events.initialization_complete.emit();
      return;
    case Kind::LoadAnswer: return deliver_load(p);
    case Kind::BannerAnswer: return deliver_banner(p);
    case Kind::ShowStart:
      events.show_start.emit(p.placement);
      return;
    case Kind::ShowComplete:
      // Only a natural end clears the screen here. close_current() has already done so for a
      // skipped video, and by now a newer one may be showing.
      if (p.completion == AdShowCompletion::Completed && p.show_id == show_id_ && showing_ == p.placement) {
        showing_.clear();
        ++stats_.shows_completed;
        log_info("ad network: " + p.placement + " completed");
      }
      events.show_complete.emit(p.placement, p.completion);
      return;
    case Kind::ShowFailed:
      events.show_failure.emit(p.placement, static_cast<AdShowError>(p.error), p.message);
      return;
    case Kind::BannerShown:
      if (p.banner_request != banner_request_) return;  // hidden or replaced meanwhile
      banner_visible_ = true;
      banner_placement_ = p.placement;
      ++stats_.banner_shows;
      log_info("ad network: banner " + p.placement + " shown at " + to_string(banner_anchor_));
      events.banner_shown.emit(p.placement);
      return;
    case Kind::BannerHidden:
      events.banner_hidden.emit(p.placement);
      return;
  }
}

void SimulatedAdNetwork::deliver_load(Pending& p) {
  if (!p.failed) {
    bool filled = roll_fill();
    if (filled) ++stats_.loads_filled;
    // A failed roll does not take away an ad that is already loaded: the load is still reported as
    // a success, but counts as neither filled nor unfilled.
    if (filled || is_ready(p.placement)) {
      loaded_[p.placement] = true;
      log_info("ad network: loaded " + p.placement);
      events.ad_loaded.emit(p.placement);
      return;
    }
    ++stats_.loads_unfilled;
    p.error = static_cast<int>(AdLoadError::NoFill);
    p.message = "no ad available for " + p.placement;
    log_info("ad network: no fill for " + p.placement);
  }
  // Reached both by failures decided in load() and by a missed fill, each with error and message
  // set.
  events.ad_failed_to_load.emit(p.placement, static_cast<AdLoadError>(p.error), p.message);
}

void SimulatedAdNetwork::deliver_banner(Pending& p) {
  if (!p.failed) {
    bool filled = roll_fill();
    if (filled) ++stats_.loads_filled;
    if (filled || is_ready(p.placement)) {
      // Showing a banner does not reset this flag, unlike a video, so later shows skip the load.
      loaded_[p.placement] = true;
      events.banner_loaded.emit(p.placement);
      if (p.show_banner_after) {
        // Reuses the entry to show the banner in the same frame, after banner_loaded. Going
        // through deliver() applies the banner_request check, so a hide made meanwhile, even by a
        // banner_loaded handler, still cancels the show.
        p.kind = Kind::BannerShown;
        deliver(p);
      }
      return;
    }
    ++stats_.loads_unfilled;
    p.error = static_cast<int>(AdLoadError::NoFill);
    p.message = "no banner available for " + p.placement;
  }
  events.banner_failed.emit(p.placement, static_cast<AdLoadError>(p.error), p.message);
}

}  // namespace platform
