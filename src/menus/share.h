#pragma once
// Sharing the game through the phone's share sheet: a share plug-in on the
// Java side, reached through the Java bridge. Elsewhere nothing is shared.
#include <string>

#include "platform/core/world.h"
#include "platform/services/java_bridge.h"

class Share : public platform::Component {
  DM_COMPONENT(Share)

  // Kept for the process; a later start on the phone replaces them.
  static inline platform::JavaHandle sharePluginClass;
  static inline platform::JavaHandle ostrelPlayer;
  static inline platform::JavaHandle currActivity;
  // Java class names, settings of the phone build.
  static inline const char* kSharePluginClassName = "com.drovenmark.share.SharePlugin";
  static inline const char* kPlayerClassName = "com.drovenmark.engine.GamePlayer";

  static void reset_statics();

  void start() override;

  static void CallShare();
  static void CallShare(const std::string& handline, const std::string& subject, const std::string& text);
  // The fixed text: the game's store page after the invitation.
  static std::string share_text();
  void share_game();

  static void bind(platform::Methods& m) { m("share_game", &Share::share_game); }
};
