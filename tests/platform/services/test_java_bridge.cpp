/*
 * Tests the two Java bridges: the desktop one, which finds no class and ignores calls with a log
 * message, and the recording one, which acts as if chosen classes existed. Handles link the steps:
 * a class lookup gives one, and the later calls succeed or fail with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/java_bridge.h"

using namespace platform;

namespace {
int logged(const platform::CaptureSink& log, std::string_view part) { return log.count_containing(part); }
}  // namespace

TEST(JavaBridgeTest, DesktopHasNoJavaAndIgnoresCalls) {
  DesktopJavaBridge java;
  JavaHandle cls = java.find_class("com.drovenmark.share.SharePlugin");
  EXPECT_FALSE(cls);
  EXPECT_FALSE(java.get_static_object(cls, "currentActivity"));
  // Capture starts after the lookups, so the message found below comes from the call itself.
  ScopedLogCapture log;
  EXPECT_FALSE(java.call_static(cls, "share", {"a", "b", "c"}));
  EXPECT_TRUE(logged(log, "call of share with 3 arguments ignored"));
}

TEST(JavaBridgeTest, RecordingBridgeKnowsOnlyAddedClassesAndRecordsEverything) {
  RecordingJavaBridge java;
  java.add_class("com.drovenmark.share.SharePlugin");
  JavaHandle plugin = java.find_class("com.drovenmark.share.SharePlugin");
  JavaHandle player = java.find_class("com.drovenmark.Player");
  ASSERT_TRUE(plugin);
  EXPECT_FALSE(player);
  EXPECT_FALSE(java.get_static_object(player, "currentActivity"));
  EXPECT_TRUE(java.get_static_object(plugin, "currentActivity"));

  const std::vector<std::string> args{"Drovenmark", "Real awesome game", "Try this game as a challenge x"};
  EXPECT_TRUE(java.call_static(plugin, "share", args));
  EXPECT_FALSE(java.call_static(player, "share", args));  // no class: nothing shared

  const auto calls = java.static_calls();
  ASSERT_EQ(calls.size(), 1u);
  const auto& call = calls[0];
  EXPECT_EQ(call.class_name, "com.drovenmark.share.SharePlugin");
  EXPECT_EQ(call.member, "share");
  EXPECT_EQ(call.args, args);
  // The full record also holds what failed: two lookups, two object reads and two static calls
  // make six, while static_calls() above lists just the one that went through.
  EXPECT_EQ(java.calls().size(), 6u);
}
