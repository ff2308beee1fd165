/*
 * Hands a fixed invitation with the store link to a Java share plug-in. start looks up the classes
 * on Android and keeps the handles in statics; share_game then passes through the two CallShare
 * overloads, the last of which makes the Java call. That call depends on start having found the
 * plug-in class.
 */
#include "menus/share.h"

#include "ads/links.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/services/application.h"
#include "platform/services/services.h"

namespace {
bool on_android() {
  const platform::Application* app = platform::services().app;
  // A missing application service counts as not being on Android.
  return app && app->platform() == platform::RuntimePlatform::Android;
}
}  // namespace

void Share::reset_statics() {
  sharePluginClass = {};
  ostrelPlayer = {};
  currActivity = {};
}

void Share::start() {
  platform::JavaBridge* java = platform::services().java;
  // Leaving here keeps the handles as they were, so a plug-in handle still empty makes CallShare
  // stop with a warning.
  if (!on_android() || !java) return;
  sharePluginClass = java->find_class(kSharePluginClassName);
  platform::log_info(sharePluginClass ? "sharePluginClass is not null" : "sharePluginClass is null");
  ostrelPlayer = java->find_class(kPlayerClassName);
  currActivity = java->get_static_object(ostrelPlayer, "currentActivity");
}

void Share::CallShare(const std::string& handline, const std::string& subject, const std::string& text) {
  platform::JavaBridge* java = platform::services().java;
  // Tests the handle and not the platform: it is also empty before start has run and when the
  // class was not found.
  if (!java || !sharePluginClass) {
    platform::log_warning("share: no share plug-in on this device; nothing shared");
    return;
  }
  platform::log_info("share call start");
  java->call_static(sharePluginClass, "share", {handline, subject, text});
  platform::log_info("share call end");
}

std::string Share::share_text() { return "Try this game as a challenge " + links::rate_us_link; }

void Share::CallShare() { CallShare("Drovenmark", "Real awesome game", share_text()); }

void Share::share_game() {
  if (on_android())
    CallShare();
  else
    platform::log_info("share: the share sheet is on the phone only; nothing sent");
}

DM_STATICS(Share)
