/*
 * Runs web requests on a worker thread with one libcurl multi handle, and answers file addresses
 * directly on the calling thread. start() checks the address and either posts a result at once or
 * submits a job to the queue. The worker moves jobs from the queue into active transfers, drives
 * them, and posts a result for each one that ends. The queue and the stop flag are shared under
 * the mutex, while the active list belongs to the worker thread. Failures too arrive as posted
 * results, so callers have one path to handle.
 */
#include "platform/services/curl_web_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {

// The game reads local files and the web; a server may redirect only to the web,
// never to a file on this machine.
constexpr const char* kProtocols = "http,https,file";
constexpr const char* kRedirectProtocols = "http,https";

struct Job {
  std::shared_ptr<WebRequest> request;
  std::string url;
  WebRequestKind kind;
};

// libcurl keeps raw pointers to this object and its error buffer while the transfer runs, so it
// must not move in memory. That is why active holds unique_ptrs.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::string body;
  size_t max_body = 0;
  bool too_large = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

size_t write_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Comparing with the room left avoids overflow, as the body never exceeds the cap. With a cap of
  // 100 and 90 bytes held, a chunk of 20 is more than the 10 left and is refused whole.
  if (n > t->max_body - t->body.size()) {
    t->too_large = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

WebResult network_failure(std::string error) {
  WebResult r;
  r.network_error = true;
  r.error = std::move(error);
  return r;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// file:///path or file://localhost/path, with %XX escapes.
WebResult read_file_address(std::string_view url, WebRequestKind kind, size_t max_body) {
  std::string_view rest = url.substr(7);
  const size_t slash = rest.find('/');
  const std::string_view host = rest.substr(0, slash);
  if (slash == std::string_view::npos || (!host.empty() && host != "localhost"))
    return network_failure("cannot read " + std::string(url) + ": not a file on this machine");
  std::string path;
  for (size_t i = slash; i < rest.size(); ++i) {
    // %20 gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it is kept
    // as it stands.
    if (rest[i] == '%' && i + 2 < rest.size() && hex_digit(rest[i + 1]) >= 0 && hex_digit(rest[i + 2]) >= 0) {
      path += static_cast<char>(hex_digit(rest[i + 1]) * 16 + hex_digit(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // A %00 escape would end the C string early, and fopen would open a different path from the one
  // requested.
  if (path.find('\0') != std::string::npos) return network_failure("cannot read " + std::string(url) + ": bad path");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return network_failure("cannot read " + path + ": " + std::strerror(errno));
  std::string body;
  char buf[1 << 15];
  size_t n = 0;
  bool too_large = false, failed = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // Tested before appending, so the body stays within the cap and the subtraction cannot wrap.
    if (n > max_body - body.size()) {
      too_large = true;
      break;
    }
    body.append(buf, n);
  }
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart, and
  // it must be asked before the file is closed.
  failed = std::ferror(f) != 0;
  std::fclose(f);
  if (too_large) return network_failure("cannot read " + path + ": larger than " + std::to_string(max_body) + " bytes");
  if (failed) return network_failure("cannot read " + path + ": read error");
  // No HTTP exchange took place, so the status is 0.
  return answered_result(kind, 0, std::move(body), std::string(url));
}

void init_curl_once() {
  // The initialiser of a function-local static runs once, even if several threads arrive together.
  static const bool ok = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      log_error("web: libcurl could not be initialised; every request will fail");
      return false;
    }
    return true;
  }();
  (void)ok;
}

}  // namespace

// Owns the thread, the multi handle and the queue. The public side calls only submit and the
// destructor; the rest runs on the worker thread. If the multi handle cannot be created, no thread
// starts and submit fails each job at once.
struct CurlWebRequests::Worker {
  explicit Worker(const WebRequestLimits& l) : limits(l) {
    // With a limit of zero or less no job would ever leave the queue.
    limits.max_parallel = std::max(limits.max_parallel, 1);
    init_curl_once();
    multi = curl_multi_init();
    // Started last, in the constructor body, when every member that run() uses has been
    // initialised.
    if (multi) thread = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    // Comes after the flag is set, so that a worker asleep in poll wakes, sees it and leaves
    // without waiting out the time-out.
    if (multi) curl_multi_wakeup(multi);
    // After the join no other thread uses the queue or the multi handle, so both can be handled
    // below without the lock.
    if (thread.joinable()) thread.join();
    // Whatever never started finishes as cancelled, like the transfers the
    // worker dropped on its way out.
    for (auto& job : queue) post_web_result(std::move(job.request), network_failure("request cancelled"));
    queue.clear();
    if (multi) curl_multi_cleanup(multi);
  }

  void submit(Job job) {
    if (!multi) {
      post_web_result(std::move(job.request), network_failure("web requests are unavailable"));
      return;
    }
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(job));
    }
    // Without this the worker could sleep for up to a second before it noticed the job. A wake-up
    // sent while it is not polling makes its next poll return at once.
    curl_multi_wakeup(multi);
  }

  // --- worker thread only below ---

  void run() {
    std::vector<Job> starting;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        // Jobs picked in this round count as well: with a limit of 4 and 3 active, one job is
        // taken and the rest wait.
        while (!queue.empty() && active.size() + starting.size() < static_cast<size_t>(limits.max_parallel)) {
          starting.push_back(std::move(queue.front()));
          queue.pop_front();
        }
      }
      // Done outside the lock, so submit on another thread is not held up while handles are set
      // up.
      for (auto& job : starting) begin(std::move(job));
      starting.clear();

      int running = 0;
      curl_multi_perform(multi, &running);
      collect_finished();
      // A transfer that has just ended may have freed a slot for a waiting job; polling then would
      // delay its start. Otherwise this sleeps until there is network activity, a wake-up or one
      // second has passed.
      if (!can_start_more()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& t : active) {
      // An easy handle must leave the multi handle before it is cleaned up.
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      post_web_result(std::move(t->job.request), network_failure("request cancelled"));
    }
    active.clear();
  }

  bool can_start_more() {
    std::lock_guard lock(mutex);
    return !stopping && !queue.empty() && active.size() < static_cast<size_t>(limits.max_parallel);
  }

  void begin(Job job) {
    CURL* e = curl_easy_init();
    if (!e) {
      post_web_result(std::move(job.request), network_failure("could not start the request"));
      return;
    }
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->easy = e;
    t->max_body = limits.max_body_bytes;

    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
    // Keeps libcurl from using signals for time-outs, which do not suit a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS | CURLPROTO_FILE));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.max_redirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.total_timeout_ms);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, limits.low_speed_bytes_per_second);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, limits.low_speed_seconds);
    // Refuses an announced oversized body before it is sent; write_body
    // catches bodies that do not announce their length.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // compressed bodies count unpacked against the cap
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Drovenmark/0.1");

    // On failure the transfer never joins active, so its handle is cleaned up here and its result
    // posted here; no later step would do either.
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      post_web_result(std::move(t->job.request), network_failure("could not start the request"));
      return;
    }
    active.push_back(std::move(t));
  }

  void collect_finished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* e = msg->easy_handle;
      // Copied now because the message is no longer valid once the handle is removed from the
      // multi handle.
      const CURLcode code = msg->data.result;
      auto it = std::find_if(active.begin(), active.end(), [e](const auto& t) { return t->easy == e; });
      if (it == active.end()) continue;
      std::unique_ptr<Transfer> t = std::move(*it);
      active.erase(it);
      curl_multi_remove_handle(multi, e);
      // Must run before the handle is cleaned up, since it still reads the response code from it.
      WebResult result = outcome(*t, code);
      curl_easy_cleanup(e);
      post_web_result(std::move(t->job.request), std::move(result));
    }
  }

  WebResult outcome(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
      WebResult r;
      // Tested first because an abort by write_body reaches here as a general write error, which
      // would hide the real cause.
      if (t.too_large || code == CURLE_FILESIZE_EXCEEDED)
        r = network_failure("body larger than " + std::to_string(limits.max_body_bytes) + " bytes");
      else if (t.error_buffer[0])
        r = network_failure(std::string(curl_easy_strerror(code)) + ": " + t.error_buffer);
      else
        r = network_failure(curl_easy_strerror(code));
      // Keeps whatever status had arrived before the failure; it is 0 if there was no response.
      r.status = status;
      return r;
    }
    return answered_result(t.job.kind, status, std::move(t.body), t.job.url);
  }

  WebRequestLimits limits;
  CURLM* multi = nullptr;
  std::thread thread;

  std::mutex mutex;  // guards queue and stopping
  std::deque<Job> queue;
  bool stopping = false;

  std::vector<std::unique_ptr<Transfer>> active;  // worker thread only
};

// limits_ is declared before worker_ and so is ready when the worker copies it. The worker raises
// max_parallel only in its own copy, so limits() still reports the value given.
CurlWebRequests::CurlWebRequests(WebRequestLimits limits)
    : limits_(limits), worker_(std::make_unique<Worker>(limits_)) {}

// Defined here, where Worker is a complete type, as unique_ptr needs that to delete it.
CurlWebRequests::~CurlWebRequests() = default;

std::shared_ptr<WebRequest> CurlWebRequests::get_text(std::string_view url) { return start(url, WebRequestKind::Text); }

std::shared_ptr<WebRequest> CurlWebRequests::get_image(std::string_view url) {
  return start(url, WebRequestKind::Image);
}

std::shared_ptr<WebRequest> CurlWebRequests::start(std::string_view url, WebRequestKind kind) {
  auto req = std::make_shared<WebRequest>(std::string(url), kind);
  if (std::string problem = web_address_error(url); !problem.empty()) {
    // A bad address still yields a request object, which finishes with a network error like any
    // other failure.
    post_web_result(req, network_failure(std::move(problem)));
    return req;
  }
  if (url.substr(0, 7) == "file://") {
    // A local file is read here, not on the worker: its answer then comes at
    // the next frame whatever the machine's load, so a run that reads its
    // content from files plays the same every time.
    post_web_result(req, read_file_address(url, kind, limits_.max_body_bytes));
    return req;
  }
  // The caller and the job share the request, so it stays alive until its result is posted even if
  // the caller drops it.
  worker_->submit(Job{req, std::string(url), kind});
  return req;
}

}  // namespace platform
