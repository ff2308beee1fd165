#pragma once
// Settings fetched at start from outside the game. A fetch answers later, on
// the main thread, on `fetch_completed`; afterwards integers are read by key
// from the fetched configuration. A fetch that fails still answers, and the
// configuration then reads as empty (every read gives its default).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/signal.h"

namespace platform {

class WebRequest;

// Targeting attributes sent with a fetch; the game sends none.
struct RemoteAttributes {
  std::map<std::string, std::string> values;
};

enum class FetchStatus { Success, Failed };

struct FetchResponse {
  FetchStatus status = FetchStatus::Success;
  std::string error;  // why it failed; empty on success
};

class RemoteSettings {
 public:
  virtual ~RemoteSettings() = default;

  // Every answer to a fetch, failed ones too. A component connects its
  // handler by handle: fetch_completed.connect<&T::FetchCompleted>(this).
  Signal<const FetchResponse&> fetch_completed;

  virtual void fetch(const RemoteAttributes& user, const RemoteAttributes& app) = 0;
  // Attribute records without fields stand for "no attributes".
  template <class User, class App>
    requires(std::is_empty_v<User> && std::is_empty_v<App>)
  void fetch(const User&, const App&) {
    fetch(RemoteAttributes{}, RemoteAttributes{});
  }

  // An integer from the last fetched configuration; `def` when the key is
  // absent or does not hold a whole number in the int range.
  virtual int get_int(std::string_view key, int def = 0) const = 0;
  virtual bool has_key(std::string_view key) const = 0;
};

// Reads a JSON object from an address: a local path, a file:// address, or
// http(s) through the installed web requests service.
class JsonRemoteSettings : public RemoteSettings {
 public:
  explicit JsonRemoteSettings(std::string address = "assets/remote_settings.json");
  ~JsonRemoteSettings() override;

  using RemoteSettings::fetch;
  void fetch(const RemoteAttributes& user, const RemoteAttributes& app) override;
  int get_int(std::string_view key, int def = 0) const override;
  bool has_key(std::string_view key) const override;

  // Reads a local settings file now and warns when it is missing or will
  // not parse, so a broken file is reported at start even before any fetch.
  void check_local_file() const;

  const std::string& address() const { return address_; }
  void set_address(std::string address) { address_ = std::move(address); }
  int fetch_count() const { return fetches_; }
  int completed_count() const { return completed_; }

 private:
  // Parses `text` into the configuration and tells every subscriber.
  void complete(const std::string& text, const std::string& error);
  void read_local(const std::string& path);
  void web_answered(WebRequest& r);

  std::string address_;
  nlohmann::json config_ = nlohmann::json::object();
  // Requests still running; dropping them (with this object) means their
  // answers are never delivered here.
  std::vector<ScopedConnection> requests_;
  int fetches_ = 0;
  int completed_ = 0;
  // Jobs posted to the main thread check this before touching the object.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
