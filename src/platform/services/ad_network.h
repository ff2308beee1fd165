#pragma once
// The video ad network as the game sees it: initialize once, load placements,
// show them, a banner strip, and a consent metadata record. Every outcome
// is emitted later, on the main thread, never inside the call that asked for
// it, on the network's signals (`events`); the placement says which request
// it answers.
//
// A component that implements listener interfaces connects itself once
// (connect_listener(this)) and is held by handle: when it is destroyed its
// subscriptions are dropped, so nothing owed to it is ever delivered to it.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/signal.h"
#include "platform/core/world.h"

namespace platform {

enum class AdInitError { Internal, InvalidArgument, AdBlocked };
enum class AdLoadError { Internal, NotInitialized, NoFill, InvalidArgument, Timeout };
enum class AdShowError { Internal, NotInitialized, NotReady, AlreadyShowing, InvalidArgument, NoConnection };
// How a shown video ended.
enum class AdShowCompletion { Skipped, Completed, Unknown };
// Where the banner strip sits on the screen.
enum class BannerAnchor { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

const char* to_string(AdInitError e);
const char* to_string(AdLoadError e);
const char* to_string(AdShowError e);
const char* to_string(AdShowCompletion c);
const char* to_string(BannerAnchor a);

class AdInitializationListener {
 public:
  virtual ~AdInitializationListener() = default;
  virtual void on_initialization_complete() = 0;
  virtual void on_initialization_failed(AdInitError error, const std::string& message) = 0;
};

class AdLoadListener {
 public:
  virtual ~AdLoadListener() = default;
  virtual void on_ad_loaded(const std::string& placement) = 0;
  virtual void on_ad_failed_to_load(const std::string& placement, AdLoadError error, const std::string& message) = 0;
};

class AdShowListener {
 public:
  virtual ~AdShowListener() = default;
  virtual void on_show_failure(const std::string& placement, AdShowError error, const std::string& message) = 0;
  virtual void on_show_start(const std::string& placement) = 0;
  virtual void on_show_click(const std::string& placement) = 0;
  virtual void on_show_complete(const std::string& placement, AdShowCompletion completion) = 0;
};

// Banner outcomes are optional: a banner loaded without a listener reports nothing.
class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void on_banner_loaded(const std::string& /*placement*/) {}
  virtual void on_banner_failed(const std::string& /*placement*/, AdLoadError /*error*/, const std::string& /*message*/) {}
  virtual void on_banner_shown(const std::string& /*placement*/) {}
  virtual void on_banner_hidden(const std::string& /*placement*/) {}
};

// Everything the network tells the game, one signal per outcome.
struct AdNetworkEvents {
  Signal<> initialization_complete;
  Signal<AdInitError, const std::string&> initialization_failed;
  Signal<const std::string&> ad_loaded;
  Signal<const std::string&, AdLoadError, const std::string&> ad_failed_to_load;
  Signal<const std::string&, AdShowError, const std::string&> show_failure;
  Signal<const std::string&> show_start;
  Signal<const std::string&> show_click;
  Signal<const std::string&, AdShowCompletion> show_complete;
  Signal<const std::string&> banner_loaded;
  Signal<const std::string&, AdLoadError, const std::string&> banner_failed;
  Signal<const std::string&> banner_shown;
  Signal<const std::string&> banner_hidden;
};

// A named group of text entries handed to the network, e.g. category "gdpr",
// entry "consent" = "true".
class AdMetaData {
 public:
  explicit AdMetaData(std::string category) : category_(std::move(category)) {}
  // Setting a key again replaces its value.
  void set(std::string key, std::string value);
  const std::string& category() const { return category_; }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  std::string category_;
  std::vector<std::pair<std::string, std::string>> entries_;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  AdNetworkEvents events;

  // Connects target's methods of every listener interface it implements to
  // the matching signals (a component by handle, anything else by address:
  // that owner disconnects before it goes).
  template <class T>
  void connect_listener(T* target);
  template <class T>
  void disconnect_listener(T* target);

  virtual void initialize(const std::string& game_id, bool test_mode) = 0;
  virtual bool is_initialized() const = 0;
  virtual void set_metadata(const AdMetaData& metadata) = 0;

  virtual void load(const std::string& placement) = 0;
  // A loaded placement that has not been shown since.
  virtual bool is_ready(const std::string& placement) const = 0;
  virtual void show(const std::string& placement) = 0;

  virtual void banner_set_position(BannerAnchor anchor) = 0;
  virtual void banner_load(const std::string& placement) = 0;
  virtual void banner_show(const std::string& placement) = 0;
  // Hides the strip but keeps it loaded, so a later show needs no new load.
  virtual void banner_hide() = 0;

  // Delivers what is due by real time `real_now` (seconds). Networks that
  // deliver by other means ignore it.
  virtual void advance(double /*real_now*/) {}
};

// One walk over the listener interfaces for connect and disconnect: `each`
// gets every (signal, member) pair that applies to T.
template <class T, class Each>
void for_each_ad_listener_slot(AdNetworkEvents& e, T* target, Each&& each) {
  if constexpr (std::is_base_of_v<AdInitializationListener, T>) {
    each.template operator()<&T::on_initialization_complete>(e.initialization_complete, target);
    each.template operator()<&T::on_initialization_failed>(e.initialization_failed, target);
  }
  if constexpr (std::is_base_of_v<AdLoadListener, T>) {
    each.template operator()<&T::on_ad_loaded>(e.ad_loaded, target);
    each.template operator()<&T::on_ad_failed_to_load>(e.ad_failed_to_load, target);
  }
  if constexpr (std::is_base_of_v<AdShowListener, T>) {
    each.template operator()<&T::on_show_failure>(e.show_failure, target);
    each.template operator()<&T::on_show_start>(e.show_start, target);
    each.template operator()<&T::on_show_click>(e.show_click, target);
    each.template operator()<&T::on_show_complete>(e.show_complete, target);
  }
  if constexpr (std::is_base_of_v<BannerListener, T>) {
    each.template operator()<&T::on_banner_loaded>(e.banner_loaded, target);
    each.template operator()<&T::on_banner_failed>(e.banner_failed, target);
    each.template operator()<&T::on_banner_shown>(e.banner_shown, target);
    each.template operator()<&T::on_banner_hidden>(e.banner_hidden, target);
  }
}

template <class T>
void AdNetwork::connect_listener(T* target) {
  for_each_ad_listener_slot(events, target,
                            []<auto Method>(auto& signal, T* t) { signal.template connect<Method>(t); });
}

template <class T>
void AdNetwork::disconnect_listener(T* target) {
  for_each_ad_listener_slot(events, target,
                            []<auto Method>(auto& signal, T* t) { signal.template disconnect<Method>(t); });
}

// Drives the installed ad network from the frame, in real (unscaled) time, so
// videos and delays run on while the game's time scale is 0.
class AdNetworkDriver : public System {
 public:
  void begin_frame(World& world) override;
  // The network goes on while the game is paused behind its video.
  void paused_frame(World& world) override { begin_frame(world); }
};

}  // namespace platform
