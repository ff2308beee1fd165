/*
 * Vets web addresses, starts a browser for the accepted ones, and turns the platform enums into
 * names. open_url is the main path: the address is made printable and logged, open_address_error
 * judges it, and it then joins either the refused or the opened list. An opened address goes on to
 * the launcher only if the constructor decided that a browser may be used. Launch failures are
 * logged and go no further, so the caller learns of them only from the log.
 */
#include "platform/services/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace platform {

namespace {

// Folds only s to lower case, so prefix must already be written in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Addresses come from downloads; a line break in one must not forge a log line.
std::string printable(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7f) {
      // Holds the longest escape exactly: a line feed becomes \x0a, four characters plus the
      // terminator.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool display_present() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as no display.
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

const char* to_string(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::DesktopLinux:
      return "DesktopLinux";
    case RuntimePlatform::DesktopWindows:
      return "DesktopWindows";
    case RuntimePlatform::DesktopMac:
      return "DesktopMac";
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhone:
      return "IPhone";
  }
  return "?";
}

const char* to_string(InternetReachability r) {
  switch (r) {
    case InternetReachability::NotReachable:
      return "NotReachable";
    case InternetReachability::ViaCarrierData:
      return "ViaCarrierData";
    case InternetReachability::ViaLocalArea:
      return "ViaLocalArea";
  }
  return "?";
}

const char* to_string(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
    case ScreenOrientation::AutoRotation:
      return "AutoRotation";
  }
  return "?";
}

std::string open_address_error(std::string_view url) {
  if (url.empty()) return "the address is empty";
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return "the address holds control characters";
  size_t rest;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return "only http and https addresses are opened";
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (authority.empty()) return "the address has no host";
  return {};
}

std::string spawn_xdg_open(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser's chatter would land in the headless transcript.
  for (int fd : {0, 1, 2})
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  std::string program = "xdg-open";
  // The address is a single argument and no shell parses it, so characters such as & or ; in it
  // have no special effect. The array must end with a null pointer.
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror gets err rather than errno.
  int err = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) return std::string("cannot start xdg-open: ") + std::strerror(err);
  // Not waited for by the game; reaped here so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR means try again. The
    // thread holds its own copy of pid because the function returns while the wait goes on.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

DesktopApplication::DesktopApplication(DesktopApplicationSettings settings) : settings_(std::move(settings)) {
  // An explicit setting wins in both directions; the display is looked at only when there is none.
  launch_browser_ = settings_.launch_browser ? *settings_.launch_browser : display_present();
  // Filled in here so that open_url can call the launcher without testing it.
  if (!settings_.launcher) settings_.launcher = spawn_xdg_open;
  if (settings_.offline) reachability_ = InternetReachability::NotReachable;
}

void DesktopApplication::open_url(std::string_view url) {
  const std::string shown = printable(url);
  log_info("Opening address: " + shown);
  if (std::string why = open_address_error(url); !why.empty()) {
    refused_.emplace_back(url);
    log_warning("Refused to open address " + shown + ": " + why);
    return;
  }
  // Recorded before the launch, so the address stays listed even when no browser is wanted or the
  // launcher fails.
  opened_.emplace_back(url);
  if (!launch_browser_) return;
  if (std::string why = settings_.launcher(opened_.back()); !why.empty())
    log_warning("Could not open address " + shown + ": " + why);
}

void DesktopApplication::quit() {
  // Repeated requests log once, until clear_quit_request resets the flag.
  if (!quit_requested_) log_info("Quit requested");
  quit_requested_ = true;
}

}  // namespace platform
