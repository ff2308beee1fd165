#pragma once
// The video ad network as the game sees it: initialize once, load placements,
// show them, a banner strip, and a consent metadata record. Every outcome
// reaches the listener later, on the main thread, never inside the call that
// asked for it.
//
// Listeners are plain pointers the network keeps until the outcome is
// delivered. An object that implements listeners and goes away first calls
// forget(this), so nothing is delivered to it afterwards.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  virtual void initialize(const std::string& game_id, bool test_mode, AdInitializationListener* listener) = 0;
  virtual bool is_initialized() const = 0;
  virtual void set_metadata(const AdMetaData& metadata) = 0;

  virtual void load(const std::string& placement, AdLoadListener* listener) = 0;
  // A loaded placement that has not been shown since.
  virtual bool is_ready(const std::string& placement) const = 0;
  virtual void show(const std::string& placement, AdShowListener* listener) = 0;

  virtual void banner_set_position(BannerAnchor anchor) = 0;
  virtual void banner_load(const std::string& placement, BannerListener* listener = nullptr) = 0;
  virtual void banner_show(const std::string& placement, BannerListener* listener = nullptr) = 0;
  // Hides the strip but keeps it loaded, so a later show needs no new load.
  virtual void banner_hide() = 0;

  // Drops every outcome still owed to `obj`, whichever listener interfaces it
  // implements.
  template <class T>
  void forget(const T* obj) {
    forget_owner(dynamic_cast<const void*>(obj));
  }
  // `owner` is the address of the complete listener object.
  virtual void forget_owner(const void* owner) = 0;

  // Delivers what is due by real time `real_now` (seconds). Networks that
  // deliver by other means ignore it.
  virtual void advance(double /*real_now*/) {}
};

// Drives the installed ad network from the frame, in real (unscaled) time, so
// videos and delays run on while the game's time scale is 0.
// Both networks queue outcomes with the listeners to tell; an owner that goes
// away must not be called later, so its entries keep their place but lose
// their listeners.
template <class Pending>
void forget_listeners_of(std::vector<Pending>& pending, const void* owner) {
  if (!owner) return;
  for (Pending& p : pending)
    if (p.owner == owner) {
      p.owner = nullptr;
      p.init = nullptr;
      p.load = nullptr;
      p.show = nullptr;
      p.banner = nullptr;
    }
}

class AdNetworkDriver : public System {
 public:
  void begin_frame(World& world) override;
};

}  // namespace platform
