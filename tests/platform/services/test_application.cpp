/*
 * Tests which addresses the desktop application agrees to open, and what it records, logs and
 * launches for them. A fake launcher takes the place of the browser: it stores each address it
 * receives and returns a preset answer, so tests can compare the application's own lists with what
 * reached the launcher. A final test covers the default settings, the overrides and the requests
 * that are simply recorded and read back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/application.h"

using namespace platform;

namespace {

// An application whose browser launches are recorded instead of started.
struct RecordingLauncher {
  std::vector<std::string> launched;
  std::string answer;  // "" succeeds

  // Builds settings whose launcher points back to this object, so it must outlive the application;
  // the tests declare it first for that reason. The answer is read at launch time, so it may be
  // changed after this call.
  DesktopApplicationSettings settings(bool display) {
    DesktopApplicationSettings s;
    s.launch_browser = display;
    s.launcher = [this](const std::string& url) {
      launched.push_back(url);
      return answer;
    };
    return s;
  }
};

// The case with an embedded NUL passes its length, 25, by hand: 20 characters of address, the NUL
// and "tail". Without the length the string would end at the NUL and turn into an acceptable
// address.
TEST(OpenAddress, OnlyHttpAndHttpsWithAHostAreAccepted) {
  struct Case {
    std::string url;
    bool accepted;
  } cases[] = {
      {"https://play.example.com/store/apps/details?id=com.drovenmark.game", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Path", true},
      {"https://example.com:8443/#top", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.drovenmark.game", false},
      {"ftp://example.com/", false},
      {"example.com", false},
      {"https://", false},
      {"https:///path-without-host", false},
      {"http:example.com", false},
      {"https://example.com/\nforged line", false},
      {"https://example.com/\x7f", false},
      {std::string("https://example.com/\0tail", 25), false},
      {"--help", false},
  };
  for (const Case& c : cases) {
    // An empty error text means the address is accepted; otherwise it holds the reason, which is
    // printed on a mismatch.
    EXPECT_EQ(open_address_error(c.url).empty(), c.accepted) << "\"" << c.url << "\": " << open_address_error(c.url);
  }
}

TEST(DesktopApplicationTest, OpensAreLoggedRecordedAndLaunchedWithADisplay) {
  RecordingLauncher browser;
  DesktopApplication app(browser.settings(true));
  ScopedLogCapture log;
  app.open_url("https://example.com/rate");
  app.open_url("javascript:alert(1)");
  app.open_url("http://example.com/more");

  // Accepted and refused addresses go to separate lists, and the accepted ones keep the order of
  // the calls.
  EXPECT_EQ(app.opened_addresses(), (std::vector<std::string>{"https://example.com/rate", "http://example.com/more"}));
  EXPECT_EQ(app.refused_addresses(), std::vector<std::string>{"javascript:alert(1)"});
  EXPECT_EQ(browser.launched, app.opened_addresses());
  EXPECT_TRUE(log.contains("Opening address: https://example.com/rate"));
  // The opening message is logged for a refused address too, in addition to the refusal.
  EXPECT_TRUE(log.contains("Opening address: javascript:alert(1)"));
  EXPECT_TRUE(log.contains("Refused to open address javascript:alert(1): only http and https addresses are opened"));
}

TEST(DesktopApplicationTest, WithoutADisplayAddressesAreRecordedButNothingStarts) {
  RecordingLauncher browser;
  DesktopApplication app(browser.settings(false));
  app.open_url("https://example.com/");
  // The opened list tells what was accepted, not what was started, so it is filled even with
  // launching off.
  EXPECT_EQ(app.opened_addresses(), std::vector<std::string>{"https://example.com/"});
  EXPECT_TRUE(browser.launched.empty());
  EXPECT_FALSE(app.launches_browser());
}

TEST(DesktopApplicationTest, ControlCharactersCannotForgeLogLines) {
  RecordingLauncher browser;
  DesktopApplication app(browser.settings(true));
  ScopedLogCapture log;
  app.open_url("https://x.example/\n[error] forged");
  EXPECT_TRUE(browser.launched.empty());
  // Keeps the loop below from passing on an empty log.
  ASSERT_FALSE(log.lines().empty());
  for (const auto& l : log.lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
  // The doubled backslash stands for the four visible characters \x0a, which the log holds in
  // place of the newline.
  EXPECT_TRUE(log.contains("Opening address: https://x.example/\\x0a[error] forged"));
}

TEST(DesktopApplicationTest, ALauncherFailureIsLoggedAndTheGameGoesOn) {
  RecordingLauncher browser;
  browser.answer = "cannot start xdg-open: No such file or directory";
  DesktopApplication app(browser.settings(true));
  ScopedLogCapture log;
  app.open_url("https://example.com/");
  EXPECT_TRUE(
      log.contains("Could not open address https://example.com/: cannot start xdg-open: No such file or directory"));
  // The address stays in the opened list although the launch failed.
  EXPECT_EQ(app.opened_addresses().size(), 1u);
}

TEST(DesktopApplicationTest, SettingsAndRecordedRequests) {
  DesktopApplicationSettings defaults;
  defaults.launch_browser = false;
  DesktopApplication plain(defaults);
  EXPECT_EQ(plain.package_identifier(), "com.drovenmark.game");
  EXPECT_EQ(plain.platform(), RuntimePlatform::DesktopLinux);
  EXPECT_FALSE(plain.is_development_build());
  EXPECT_EQ(plain.internet_reachability(), InternetReachability::ViaLocalArea);
  EXPECT_EQ(plain.target_frame_rate(), 60);
  EXPECT_FALSE(plain.quit_requested());

  DesktopApplicationSettings flags;
  flags.package_identifier = "com.example.other";
  flags.development_build = true;  // --dev-build
  flags.offline = true;            // --offline
  flags.launch_browser = false;
  DesktopApplication app(flags);
  EXPECT_EQ(app.package_identifier(), "com.example.other");
  EXPECT_TRUE(app.is_development_build());
  // The offline setting alone changes the answer here; the default object above reports a local
  // connection.
  EXPECT_EQ(app.internet_reachability(), InternetReachability::NotReachable);

  // The reported platform can be replaced at run time, so code that branches on it can be
  // exercised on a desktop.
  app.set_platform(RuntimePlatform::Android);
  EXPECT_EQ(app.platform(), RuntimePlatform::Android);
  app.set_target_frame_rate(30);
  app.set_sleep_timeout(kSleepNever);
  app.set_screen_orientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(app.target_frame_rate(), 30);
  EXPECT_EQ(app.sleep_timeout(), kSleepNever);
  EXPECT_EQ(app.screen_orientation(), ScreenOrientation::LandscapeLeft);

  ScopedLogCapture log;
  app.quit();
  // A repeated request leaves the flag set and must not log a second time.
  app.quit();
  EXPECT_TRUE(app.quit_requested());
  EXPECT_EQ(log.count("Quit requested"), 1);
}

}  // namespace
