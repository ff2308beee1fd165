#include "platform/services/remote_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/services/web_requests.h"

namespace platform {

namespace {
constexpr std::string_view kFilePrefix = "file://";

// The whole file, or "" with `error` set.
std::string read_text(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return {};
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // fread gives 0 both at the end and on an error, so ferror tells them apart, and it must be
  // asked before fclose ends the stream. A read that breaks off returns the part it got, so
  // callers must test `error`, not the text.
  const bool read_failed = std::ferror(f) != 0;
  std::fclose(f);
  if (read_failed) error = "cannot read " + path;
  return text;
}

// Settings are a flat object; a download nested far deeper is refused
// before anything walks it (copies, comparisons and dumps recurse).
constexpr int kMaxNesting = 64;

// Parses a settings object from `text`; the error names `address`.
std::string parse_object(const std::string& address, const std::string& text, nlohmann::json& out) {
  bool too_deep = false;
  // Returning false only discards values; it neither stops the parse nor reports anything, hence
  // the flag outside. The root opens at depth 0 and its members sit at depth 1, so a number inside
  // 64 nested arrays passes and one inside 65 is refused.
  const nlohmann::json::parser_callback_t within_depth = [&too_deep](int depth, nlohmann::json::parse_event_t,
                                                                     nlohmann::json&) {
    if (depth > kMaxNesting) too_deep = true;
    return !too_deep;  // keeps nothing more once too deep
  };
  try {
    out = nlohmann::json::parse(text, within_depth);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number past any double (1e999)
    out = nlohmann::json::object();
    return address + " is not valid JSON (" + e.what() + ")";
  }
  if (too_deep) {
    out = nlohmann::json::object();
    return address + " nests deeper than " + std::to_string(kMaxNesting) + " levels";
  }
  // `out` still holds the array or scalar here, so callers must go by the returned text.
  if (!out.is_object()) return address + " does not hold a JSON object";
  return {};
}

// A value as a log line shows it: short, and valid UTF-8 whatever it holds.
std::string describe(const nlohmann::json& v) {
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() <= 60) return s;
  // 57 bytes plus the dots make 60. s[cut] is the first byte dropped: if it continues a two-byte
  // character, the cut moves back to 56 and the whole character goes.
  size_t cut = 57;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return s.substr(0, cut) + "...";
}

}  // namespace

JsonRemoteSettings::JsonRemoteSettings(std::string address) : address_(std::move(address)) {}

// Expires the weak pointers held by posted jobs before any member is destroyed.
JsonRemoteSettings::~JsonRemoteSettings() { alive_.reset(); }

void JsonRemoteSettings::fetch(const RemoteAttributes&, const RemoteAttributes&) {
  ++fetches_;
  std::weak_ptr<bool> alive = alive_;
  const std::string address = address_;
  const bool has_scheme = address.find("://") != std::string::npos;
  WebRequests* web = services().web;

  if (has_scheme && web) {
    std::erase_if(requests_, [](const ScopedConnection& c) { return !c.connected(); });
    requests_.push_back(web->get_text(address)->on_done<&JsonRemoteSettings::web_answered>(this));
    return;
  }
  // Without a web service only local files can be read; the answer still
  // comes later, like any fetch.
  post_to_main([this, alive, address, has_scheme] {
    // Must come before any use of `this`, which may be gone by the time the job runs.
    if (alive.expired()) return;
    if (!has_scheme) return read_local(address);
    if (address.compare(0, kFilePrefix.size(), kFilePrefix) == 0)
      return read_local(address.substr(kFilePrefix.size()));
    complete({}, "cannot fetch " + address + ": no web requests service");
  });
}

// The "cannot fetch" prefix keeps the error text non-empty whatever r.error holds; complete()
// tells failure from success by that text alone.
void JsonRemoteSettings::web_answered(WebRequest& r) {
  if (r.failed())
    complete({}, "cannot fetch " + r.url + ": " + r.error);
  else
    complete(r.text, {});
}

void JsonRemoteSettings::read_local(const std::string& path) {
  std::string error;
  std::string text = read_text(path, error);
  complete(text, error);
}

// Parses into a local object, so config_, the counters and the subscribers are left alone; the
// only result is a log line.
void JsonRemoteSettings::check_local_file() const {
  std::string path = address_;
  if (path.compare(0, kFilePrefix.size(), kFilePrefix) == 0)
    path = path.substr(kFilePrefix.size());
  else if (path.find("://") != std::string::npos)
    return;  // downloaded: only a fetch can tell
  std::string error;
  std::string text = read_text(path, error);
  nlohmann::json parsed;
  if (error.empty()) error = parse_object(address_, text, parsed);
  if (!error.empty()) log_warning("remote settings: " + error + "; the game will run with no remote settings");
}

void JsonRemoteSettings::complete(const std::string& text, const std::string& fetch_error) {
  std::string error = fetch_error;
  nlohmann::json parsed = nlohmann::json::object();
  if (error.empty()) error = parse_object(address_, text, parsed);
  if (error.empty()) {
    config_ = std::move(parsed);
    log_info("remote settings: fetched " + std::to_string(config_.size()) + " settings from " + address_);
  } else {
    config_ = nlohmann::json::object();
    log_warning("remote settings: " + error + "; using no settings");
  }
  ++completed_;

  // Comes last, when config_ and completed_ are already up to date for the handlers.
  fetch_completed.emit({error.empty() ? FetchStatus::Success : FetchStatus::Failed, error});
}

// True for a value of any type, so get_int may still give its default for a key that is present.
bool JsonRemoteSettings::has_key(std::string_view key) const { return config_.contains(key); }

int JsonRemoteSettings::get_int(std::string_view key, int def) const {
  auto it = config_.find(key);
  if (it == config_.end()) return def;
  if (it->is_number()) {
    const double v = it->get<double>();
    // The range test comes before the casts, which would be undefined for a double outside int.
    // 3.0 reads as 3; 2.5 and 2147483648 fall through to the warning and `def`, as do strings and
    // booleans. An absent key gives `def` silently.
    if (std::trunc(v) == v && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
      if (it->is_number_integer()) return static_cast<int>(it->get<int64_t>());
      return static_cast<int>(v);
    }
  }
  log_warning("remote settings: \"" + std::string(key) + "\" is " + describe(*it) + ", not a whole number; using " +
              std::to_string(def));
  return def;
}

}  // namespace platform
