#include "platform/services/scripted_ad_network.h"

namespace platform {

namespace {
template <class T>
const void* owner_of(T* listener) {
  return listener ? dynamic_cast<const void*>(listener) : nullptr;
}
}  // namespace

void ScriptedAdNetwork::queue_load(const std::string& placement, ScriptedLoad outcome) {
  loads_[placement].push_back(std::move(outcome));
}

void ScriptedAdNetwork::queue_show(const std::string& placement, ScriptedShow outcome) {
  shows_[placement].push_back(std::move(outcome));
}

void ScriptedAdNetwork::fail_initialization(AdInitError error, std::string message) {
  init_failure_ = std::make_pair(error, std::move(message));
}

ScriptedLoad ScriptedAdNetwork::next_load(const std::string& placement) {
  auto it = loads_.find(placement);
  if (it == loads_.end() || it->second.empty()) return default_load_;
  ScriptedLoad o = std::move(it->second.front());
  it->second.pop_front();
  return o;
}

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

int ScriptedAdNetwork::count(std::string_view op, std::string_view placement) const {
  int n = 0;
  for (const AdCall& c : calls_)
    if (c.op == op && (placement.empty() || c.placement == placement)) ++n;
  return n;
}

std::optional<std::string> ScriptedAdNetwork::metadata(std::string_view category, std::string_view key) const {
  std::string k = std::string(category) + "." + std::string(key);
  auto it = metadata_.find(k);
  if (it == metadata_.end()) return std::nullopt;
  return it->second;
}

void ScriptedAdNetwork::initialize(const std::string& game_id, bool test_mode, AdInitializationListener* listener) {
  record("initialize", {}, game_id);
  game_id_ = game_id;
  test_mode_ = test_mode;
  Pending p{Pending::Init, {}, owner_of(listener)};
  p.init = listener;
  if (init_failure_) {
    p.init_ok = false;
    p.init_error = init_failure_->first;
    p.init_message = init_failure_->second;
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

void ScriptedAdNetwork::load(const std::string& placement, AdLoadListener* listener) {
  record("load", placement);
  Pending p{Pending::Load, placement, owner_of(listener)};
  p.load = listener;
  p.load_outcome = next_load(placement);
  pending_.push_back(std::move(p));
}

bool ScriptedAdNetwork::is_ready(const std::string& placement) const {
  auto it = ready_.find(placement);
  return it != ready_.end() && it->second;
}

void ScriptedAdNetwork::show(const std::string& placement, AdShowListener* listener) {
  record("show", placement);
  Pending p{Pending::Show, placement, owner_of(listener)};
  p.show = listener;
  p.show_outcome = next_show(placement);
  if (!p.show_outcome.fails) ready_[placement] = false;
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::banner_set_position(BannerAnchor anchor) {
  record("banner_position", {}, to_string(anchor));
  banner_anchor_ = anchor;
}

void ScriptedAdNetwork::banner_load(const std::string& placement, BannerListener* listener) {
  record("banner_load", placement);
  Pending p{Pending::BannerLoad, placement, owner_of(listener)};
  p.banner = listener;
  p.load_outcome = next_load(placement);
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::banner_show(const std::string& placement, BannerListener* listener) {
  record("banner_show", placement);
  banner_visible_ = true;
  banner_placement_ = placement;
  Pending p{Pending::BannerShow, placement, owner_of(listener)};
  p.banner = listener;
  pending_.push_back(std::move(p));
}

void ScriptedAdNetwork::banner_hide() {
  record("banner_hide");
  banner_visible_ = false;
}

void ScriptedAdNetwork::forget_owner(const void* owner) {
  if (!owner) return;
  forget_listeners_of(pending_, owner);
}

int ScriptedAdNetwork::pump() {
  int delivered = 0;
  // Taken one at a time from the front, so a forget() during a callback still
  // reaches everything not yet delivered; callbacks' own calls go to the back
  // and wait for the next pump.
  size_t batch = pending_.size();
  while (batch-- > 0) {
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
        initialized_ = true;
        if (p.init) p.init->on_initialization_complete();
      } else if (p.init) {
        p.init->on_initialization_failed(p.init_error, p.init_message);
      }
      return;
    case Pending::Load:
    case Pending::BannerLoad:
      if (p.load_outcome.fill) ready_[p.placement] = true;
      if (p.kind == Pending::Load && p.load) {
        if (p.load_outcome.fill)
          p.load->on_ad_loaded(p.placement);
        else
          p.load->on_ad_failed_to_load(p.placement, p.load_outcome.error, p.load_outcome.message);
      } else if (p.kind == Pending::BannerLoad && p.banner) {
        if (p.load_outcome.fill)
          p.banner->on_banner_loaded(p.placement);
        else
          p.banner->on_banner_failed(p.placement, p.load_outcome.error, p.load_outcome.message);
      }
      return;
    case Pending::Show: {
      const ScriptedShow& o = p.show_outcome;
      if (o.fails) {
        if (p.show) p.show->on_show_failure(p.placement, o.error, o.message);
        return;
      }
      if (p.show) p.show->on_show_start(p.placement);
      if (o.click && p.show) p.show->on_show_click(p.placement);
      if (p.show) p.show->on_show_complete(p.placement, o.completion);
      return;
    }
    case Pending::BannerShow:
      if (p.banner) p.banner->on_banner_shown(p.placement);
      return;
  }
}

}  // namespace platform
