/*
 * Carries the answer to a GET from a backend to the waiting request. answered_result turns status
 * and body into a WebResult on whatever thread has them, post_web_result queues that for the main
 * thread, and finish moves it into the request and tells the subscribers. web_address_error stands
 * apart and only inspects the address text.
 */
#include "platform/services/web_requests.h"

#include <cctype>

#include "platform/core/dispatch.h"
#include "platform/core/log.h"
#include "platform/services/image_decode.h"

namespace platform {

void WebRequest::finish(WebResult result) {
  if (done) return;
  network_error = result.network_error;
  protocol_error = result.protocol_error;
  data_error = result.data_error;
  error = std::move(result.error);
  status = result.status;
  text = std::move(result.text);
  texture = std::move(result.texture);
  // Set before the emit, so a subscriber that calls on_done again runs at once instead of
  // connecting to a signal about to be cleared.
  done = true;
  if (failed()) log_warning("web: GET " + url + " failed: " + error);

  // A subscriber may drop the last outside reference to this request.
  auto keep = shared_from_this();
  finished.emit(*this);
  finished.clear();
}

std::string web_address_error(std::string_view url) {
  if (url.empty()) return "empty address";
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return "address has no scheme: \"" + std::string(url) + "\"";
  std::string scheme;
  for (char c : url.substr(0, sep)) {
    // isalnum and tolower are undefined for negative values, which a plain char may hold for bytes
    // above 127.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.')
      return "address has no scheme: \"" + std::string(url) + "\"";
    scheme += static_cast<char>(std::tolower(u));
  }
  if (scheme == "file") return {};
  if (scheme != "http" && scheme != "https") return "unsupported scheme \"" + scheme + "\" in " + std::string(url);

  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host;
  // An IPv6 host has colons of its own: "[::1]:8080" gives "::1", where a cut at the first colon
  // would leave "[". Without a closing bracket the host comes out empty and is refused below.
  if (!authority.empty() && authority.front() == '[')
    host = authority.substr(1, authority.find(']') == std::string_view::npos ? 0 : authority.find(']') - 1);
  else
    host = authority.substr(0, authority.find(':'));
  if (host.empty()) return "address has no host: \"" + std::string(url) + "\"";
  return {};
}

// A file address reports status 0, which is below 400 and so takes the success path.
WebResult answered_result(WebRequestKind kind, long status, std::string body, std::string name) {
  WebResult r;
  r.status = status;
  if (status >= 400) {
    r.protocol_error = true;
    r.error = "HTTP error " + std::to_string(status);
    if (kind == WebRequestKind::Text) r.text = std::move(body);  // error pages can help a diagnosis
    return r;
  }
  if (kind == WebRequestKind::Text) {
    r.text = std::move(body);
    return r;
  }
  DecodedImage image = decode_image(body, std::move(name));
  if (image.ok()) {
    r.texture = std::move(image.texture);
  } else {
    r.data_error = true;
    r.error = "image could not be decoded: " + image.error;
  }
  return r;
}

void post_web_result(std::shared_ptr<WebRequest> req, WebResult result) {
  post_to_main([req = std::move(req), result = std::move(result)]() mutable { req->finish(std::move(result)); });
}

}  // namespace platform
