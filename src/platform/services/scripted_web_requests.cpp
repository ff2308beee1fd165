/*
 * Answers web requests from a table keyed by address, with no network. start() notes the address
 * and either parks the request in held_ or posts the result that result_for() builds; release()
 * does the same posting for parked requests. Answers are not used up: one serves every request for
 * its address until replaced or forgotten.
 */
#include "platform/services/scripted_web_requests.h"

#include <algorithm>


namespace platform {

void ScriptedWebRequests::answer(std::string url, ScriptedAnswer a) { answers_[std::move(url)] = std::move(a); }

void ScriptedWebRequests::answer_text(std::string url, std::string body, long status) {
  ScriptedAnswer a;
  a.status = status;
  a.body = std::move(body);
  answer(std::move(url), std::move(a));
}

void ScriptedWebRequests::answer_image(std::string url, std::shared_ptr<Texture> texture) {
  ScriptedAnswer a;
  a.texture = std::move(texture);
  answer(std::move(url), std::move(a));
}

void ScriptedWebRequests::answer_network_error(std::string url, std::string error) {
  ScriptedAnswer a;
  a.status = 0;
  a.network_error = true;
  a.error = std::move(error);
  answer(std::move(url), std::move(a));
}

void ScriptedWebRequests::forget(std::string_view url) {
  if (auto it = answers_.find(url); it != answers_.end()) answers_.erase(it);
}

void ScriptedWebRequests::release() {
  // Taken out first, so a request held from now on waits for the next release. holding_ is
  // unchanged: new requests stay held until hold(false), which by itself delivers nothing.
  auto held = std::move(held_);
  held_.clear();
  // The answer is looked up now, so a test may change it while requests wait.
  for (auto& req : held) post_web_result(req, result_for(*req));
}

std::shared_ptr<WebRequest> ScriptedWebRequests::get_text(std::string_view url) {
  return start(url, WebRequestKind::Text);
}

std::shared_ptr<WebRequest> ScriptedWebRequests::get_image(std::string_view url) {
  return start(url, WebRequestKind::Image);
}

int ScriptedWebRequests::request_count(std::string_view url) const {
  return static_cast<int>(std::count(requested_.begin(), requested_.end(), url));
}

std::shared_ptr<WebRequest> ScriptedWebRequests::start(std::string_view url, WebRequestKind kind) {
  auto req = std::make_shared<WebRequest>(std::string(url), kind);
  requested_.emplace_back(url);
  if (holding_)
    held_.push_back(req);
  else
    post_web_result(req, result_for(*req));
  return req;
}

WebResult ScriptedWebRequests::result_for(const WebRequest& req) const {
  WebResult r;
  // A malformed address fails even when an answer was set for it.
  if (std::string problem = web_address_error(req.url); !problem.empty()) {
    r.network_error = true;
    r.error = std::move(problem);
    return r;
  }
  auto it = answers_.find(req.url);
  if (it == answers_.end()) {
    r.network_error = true;
    r.error = "no answer for " + req.url;
    return r;
  }
  const ScriptedAnswer& a = it->second;
  r.status = a.status;
  if (a.network_error) {
    r.network_error = true;
    r.error = a.error;
    return r;
  }
  // A ready texture is used only below status 400; with 404, or for a text request, the answer
  // goes through answered_result() like a download.
  if (req.kind == WebRequestKind::Image && a.texture && a.status < 400) {
    r.texture = a.texture;
    return r;
  }
  return answered_result(req.kind, a.status, a.body, req.url);
}

}  // namespace platform
