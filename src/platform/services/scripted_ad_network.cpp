/*
 * Plays an ad network from a script. Each load or show takes its outcome when it is called and
 * joins pending_; pump() later passes the entries to deliver(), which raises the events. Outcomes
 * must therefore be queued before the game's call, not merely before the pump. Ads and banners
 * share the load queues and the ready flags of a placement. Metadata, banner position and banner
 * hiding take effect at once and raise no event.
 */
#include "platform/services/scripted_ad_network.h"

namespace platform {

// Outcomes are used first in, first out, one per call: with two queued, a third load gets the
// default.
void ScriptedAdNetwork::queue_load(const std::string& placement, ScriptedLoad outcome) {
  loads_[placement].push_back(std::move(outcome));
}

void ScriptedAdNetwork::queue_show(const std::string& placement, ScriptedShow outcome) {
  shows_[placement].push_back(std::move(outcome));
}

// Used up by one initialize(); a second call before that replaces the first failure.
void ScriptedAdNetwork::fail_initialization(AdInitError error, std::string message) {
  init_failure_ = std::make_pair(error, std::move(message));
}

ScriptedLoad ScriptedAdNetwork::next_load(const std::string& placement) {
  auto it = loads_.find(placement);
  // A used-up queue stays in the map, so empty and missing both mean the default.
  if (it == loads_.end() || it->second.empty()) return default_load_;
  ScriptedLoad o = std::move(it->second.front());
  it->second.pop_front();
  return o;
}

// A scripted outcome is used without asking whether the placement is loaded, so a test can
// complete a show with no load before it.
ScriptedShow ScriptedAdNetwork::next_show(const std::string& placement) {
  auto it = shows_.find(placement);
  if (it == shows_.end() || it->second.empty()) {
    // Nothing scripted: behave like a network, which cannot show what it has not loaded.
    if (!is_ready(placement)) return ScriptedShow::failed(AdShowError::NotReady, placement + " is not loaded");
    return default_show_;
  }
  ScriptedShow o = std::move(it->second.front());
  it->second.pop_front();
  return o;
}

void ScriptedAdNetwork::record(std::string op, std::string placement, std::string detail) {
  calls_.push_back({std::move(op), std::move(placement), std::move(detail)});
}

// An empty placement matches every call of the operation.
int ScriptedAdNetwork::count(std::string_view op, std::string_view placement) const {
  int n = 0;
  for (const AdCall& c : calls_)
    if (c.op == op && (placement.empty() || c.placement == placement)) ++n;
  return n;
}

std::optional<std::string> ScriptedAdNetwork::metadata(std::string_view category, std::string_view key) const {
  // The same joined form that set_metadata() stores: category "a" and key "b" are found under
  // "a.b".
  std::string k = std::string(category) + "." + std::string(key);
  auto it = metadata_.find(k);
  if (it == metadata_.end()) return std::nullopt;
  return it->second;
}

void ScriptedAdNetwork::initialize(const std::string& game_id, bool test_mode) {
  record("initialize", {}, game_id);
  game_id_ = game_id;
  test_mode_ = test_mode;
  Pending p{Pending::Init, {}};
  if (init_failure_) {
    p.init_ok = false;
    p.init_error = init_failure_->first;
    p.init_message = init_failure_->second;
    // The failure is spent at the call, not at delivery, so another initialize() before the pump
    // already succeeds.
    init_failure_.reset();
  }
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::set_metadata(const AdMetaData& metadata) {
  for (const auto& [key, value] : metadata.entries()) {
    std::string k = metadata.category() + "." + key;
    record("metadata", {}, k + "=" + value);
    metadata_.insert_or_assign(k, value);
  }
}

// Readiness changes only when the outcome is delivered, so a show called before that pump still
// finds the placement as it was.
void ScriptedAdNetwork::load(const std::string& placement) {
  record("load", placement);
  Pending p{Pending::Load, placement};
  p.load_outcome = next_load(placement);
  pending_.push_back(std::move(p));
}

bool ScriptedAdNetwork::is_ready(const std::string& placement) const {
  auto it = ready_.find(placement);
  return it != ready_.end() && it->second;
}

void ScriptedAdNetwork::show(const std::string& placement) {
  record("show", placement);
  Pending p{Pending::Show, placement};
  // Must run before the flag is cleared below, because an unscripted show consults it. With one
  // delivered load and nothing queued, two shows in a row give one completed ad and one NotReady
  // failure.
  p.show_outcome = next_show(placement);
  if (!p.show_outcome.fails) ready_[placement] = false;
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::banner_set_position(BannerAnchor anchor) {
  record("banner_position", {}, to_string(anchor));
  banner_anchor_ = anchor;
}

void ScriptedAdNetwork::banner_load(const std::string& placement) {
  record("banner_load", placement);
  Pending p{Pending::BannerLoad, placement};
  p.load_outcome = next_load(placement);
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::banner_show(const std::string& placement) {
  record("banner_show", placement);
  // Visible from the call on, whether or not a banner was loaded; only the banner_shown event
  // waits for the pump.
  banner_visible_ = true;
  banner_placement_ = placement;
  Pending p{Pending::BannerShow, placement};
  pending_.push_back(std::move(p));
}

// A banner_shown event still pending is not withdrawn and arrives at the next pump.
void ScriptedAdNetwork::banner_hide() {
  record("banner_hide");
  banner_visible_ = false;
}

int ScriptedAdNetwork::pump() {
  int delivered = 0;
  // Taken one at a time from the front; callbacks' own calls go to the back
  // and wait for the next pump.
  size_t batch = pending_.size();
  while (batch-- > 0) {
    // Moved out and erased before delivery, because a callback that adds an entry may reallocate
    // the vector.
    Pending p = std::move(pending_.front());
    pending_.erase(pending_.begin());
    deliver(p);
    ++delivered;
  }
  return delivered;
}

void ScriptedAdNetwork::deliver(Pending& p) {
  switch (p.kind) {
    case Pending::Init:
      if (p.init_ok) {
        // Set before the event, so handlers already see is_initialized() as true.
        initialized_ = true;
        events.initialization_complete.emit();
      } else {
        events.initialization_failed.emit(p.init_error, p.init_message);
      }
      return;
    case Pending::Load:
    case Pending::BannerLoad: {
      const ScriptedLoad& o = p.load_outcome;
      // Also set ahead of the event. A failed load does not clear the flag, so a placement that
      // was ready stays ready.
      if (o.fill) ready_[p.placement] = true;
      const bool banner = p.kind == Pending::BannerLoad;
      if (o.fill)
        (banner ? events.banner_loaded : events.ad_loaded).emit(p.placement);
      else
        (banner ? events.banner_failed : events.ad_failed_to_load).emit(p.placement, o.error, o.message);
      return;
    }
    case Pending::Show: {
      const ScriptedShow& o = p.show_outcome;
      // A failure raises show_failure alone. Otherwise start, an optional click and completion
      // follow in one delivery; a skipped ad also ends in show_complete, with Skipped as its
      // completion.
      if (o.fails) {
        events.show_failure.emit(p.placement, o.error, o.message);
        return;
      }
      events.show_start.emit(p.placement);
      if (o.click) events.show_click.emit(p.placement);
      events.show_complete.emit(p.placement, o.completion);
      return;
    }
    case Pending::BannerShow:
      events.banner_shown.emit(p.placement);
      return;
  }
}

}  // namespace platform
