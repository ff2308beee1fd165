/*
 * Names the ad enums as text, keeps metadata entries unique by key, and advances the installed ad
 * network once per frame. The driver looks the network up through services() on each call, so it
 * holds no pointer of its own. Paused frames reach the same begin_frame.
 */
#include "platform/services/ad_network.h"

#include "platform/services/services.h"

namespace platform {

const char* to_string(AdInitError e) {
  switch (e) {
    case AdInitError::Internal: return "Internal";
    case AdInitError::InvalidArgument: return "InvalidArgument";
    case AdInitError::AdBlocked: return "AdBlocked";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // warn when a new enumerator lacks a name.
  return "Unknown";
}

const char* to_string(AdLoadError e) {
  switch (e) {
    case AdLoadError::Internal: return "Internal";
    case AdLoadError::NotInitialized: return "NotInitialized";
    case AdLoadError::NoFill: return "NoFill";
    case AdLoadError::InvalidArgument: return "InvalidArgument";
    case AdLoadError::Timeout: return "Timeout";
  }
  return "Unknown";
}

const char* to_string(AdShowError e) {
  switch (e) {
    case AdShowError::Internal: return "Internal";
    case AdShowError::NotInitialized: return "NotInitialized";
    case AdShowError::NotReady: return "NotReady";
    case AdShowError::AlreadyShowing: return "AlreadyShowing";
    case AdShowError::InvalidArgument: return "InvalidArgument";
    case AdShowError::NoConnection: return "NoConnection";
  }
  return "Unknown";
}

const char* to_string(AdShowCompletion c) {
  switch (c) {
    case AdShowCompletion::Skipped: return "Skipped";
    case AdShowCompletion::Completed: return "Completed";
    case AdShowCompletion::Unknown: return "Unknown";
  }
  // Same text as the Unknown enumerator, so the two cannot be told apart from the string.
  return "Unknown";
}

const char* to_string(BannerAnchor a) {
  switch (a) {
    case BannerAnchor::TopLeft: return "TopLeft";
    case BannerAnchor::TopCenter: return "TopCenter";
    case BannerAnchor::TopRight: return "TopRight";
    case BannerAnchor::Center: return "Center";
    case BannerAnchor::BottomLeft: return "BottomLeft";
    case BannerAnchor::BottomCenter: return "BottomCenter";
    case BannerAnchor::BottomRight: return "BottomRight";
  }
  return "Unknown";
}

void AdMetaData::set(std::string key, std::string value) {
  // A linear search that keeps insertion order: setting "consent" to "true" and then "false"
  // leaves one entry, "false", in its first position.
  for (auto& [k, v] : entries_)
    if (k == key) {
      v = std::move(value);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(value));
}

void AdNetworkDriver::begin_frame(World& world) {
  // With no network installed the frame does nothing here.
  if (AdNetwork* ads = services().ads) ads->advance(world.time().wall_time());
}

}  // namespace platform
