/*
 * Serves scripted answers over HTTP or HTTPS from worker threads and keeps a record of what was
 * asked. A request enters handle, which records it, finds its route, passes the hold, the gate and
 * the delay in that order, then lets answer fill the response; streamed bodies come from callbacks
 * that run after both have returned. mutex_ guards the records, counters, gates and stop flag, and
 * a change that can end a wait is followed by a notify on changed_, which all waits share.
 * Stopping sets the flag first, so that waiting workers leave and the listener thread can be
 * joined.
 */
#include "fake_host/fake_host.hpp"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <utility>

#include "fake_host/connection_sockets.hpp"

namespace verdrift::fake_host {

namespace {

constexpr time_t kKeepAliveSeconds = 10;
constexpr int kListenBacklog = 1024;
// The library closes a connection once it has served this many requests, so a low limit would
// raise connection_count for a client that reuses its connections.
constexpr std::size_t kKeepAliveMaxRequests = 100000;
constexpr std::string_view kBaseUrlPlaceholder = "{base_url}";
// Outside any route a scenario would serve, so the control request is never recorded.
constexpr const char* kOpenGatePattern = R"(/_fake_host/gates/([^/]+)/open)";

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one name or value: "a%2Fb+c" becomes "a/b c". A `%` without two hex digits after it is
// kept as it stands.
std::string form_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Splits on `&` and `=` before decoding, so an encoded `%26` or `%3D` stays inside its name or
// value. Empty pieces are skipped and a name without `=` gets an empty value: "a=1&&b" gives (a,
// 1) and (b, "").
Pairs parse_query(std::string_view raw) {
  Pairs pairs;
  while (!raw.empty()) {
    const auto end = std::min(raw.find('&'), raw.size());
    const std::string_view pair = raw.substr(0, end);
    if (!pair.empty()) {
      const auto equals = pair.find('=');
      if (equals == std::string_view::npos) {
        pairs.emplace_back(form_decode(pair), "");
      } else {
        pairs.emplace_back(form_decode(pair.substr(0, equals)),
                           form_decode(pair.substr(equals + 1)));
      }
    }
    // The last pair has no `&` after it, so end + 1 is one past the size and must be clipped.
    raw.remove_prefix(std::min(end + 1, raw.size()));
  }
  return pairs;
}

std::string replace_all(std::string text, std::string_view from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // expanded again. `from` must not be empty, or the loop would not end.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equals_ignoring_case(key, name)) return value;
  }
  return std::nullopt;
}

std::size_t RecordedRequest::header_count(std::string_view name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(),
                    [name](const auto& entry) { return equals_ignoring_case(entry.first, name); }));
}

// Returns only once the server accepts requests, with port_ set. The handlers and the listener
// thread capture `this`, so the object has to stay at one address.
FakeHost::FakeHost(Scenario scenario, std::optional<TlsFiles> tls, RequestObserver on_request)
    : scenario_(std::move(scenario)), tls_(tls.has_value()), on_request_(std::move(on_request)) {
  if (tls) {
    server_ = std::make_unique<httplib::SSLServer>(tls->cert_file.c_str(), tls->key_file.c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) throw std::runtime_error("fake host: cannot set up the server");
  // A scenario with 0 threads still gets one worker, as an empty pool would answer nothing.
  const std::size_t threads = std::max<std::size_t>(scenario_.threads, 1);
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(kKeepAliveMaxRequests);
  server_->set_keep_alive_timeout(kKeepAliveSeconds);
  auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  // Registered first: the server tries its patterns in order.
  server_->Post(kOpenGatePattern, [this](const httplib::Request& request, httplib::Response&) {
    open_gate(request.matches[1]);
  });
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Patch(".*", handler);
  server_->Delete(".*", handler);
  server_->Options(".*", handler);

  // The library listens with a backlog of 5, which drops connections when a client opens
  // dozens at once; the listening socket is caught here and its backlog raised below.
  auto listening = std::make_shared<int>(-1);
  server_->set_socket_options([listening](socket_t sock) {
    httplib::default_socket_options(sock);
    *listening = sock;
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ < 0) throw std::runtime_error("fake host: cannot bind to 127.0.0.1");
  // A second listen on a listening socket changes its backlog; the system may cap the value.
  if (*listening >= 0) ::listen(*listening, kListenBacklog);
  // Shared with the thread so that the loop below can tell a server that has ended from one that
  // is still starting.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  listener_ = std::thread([this, ended] {
    server_->listen_after_bind();
    *ended = true;
  });
  while (!server_->is_running()) {
    if (*ended) {
      // The thread must be joined before the throw: the destructor does not run for a half-built
      // object, and destroying a joinable std::thread terminates the program.
      listener_.join();
      throw std::runtime_error("fake host: the server did not start");
    }
    std::this_thread::yield();
  }
}

FakeHost::~FakeHost() { stop(); }

std::string FakeHost::base_url() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// Can be called again, as the destructor does after an explicit stop: once the flag is set and the
// thread joined, it returns at once.
void FakeHost::stop() {
  {
    std::scoped_lock lock(mutex_);
    if (stopping_ && !listener_.joinable()) return;
    // Set under the mutex so that a waiter cannot check the flag, miss the change and then sleep
    // through the notify.
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  // Idle kept-alive connections would otherwise hold their worker until they time out.
  shut_down_all_connections(port_);
  if (listener_.joinable()) listener_.join();
}

std::vector<RecordedRequest> FakeHost::requests() const {
  std::scoped_lock lock(mutex_);
  return requests_;
}

std::size_t FakeHost::request_count() const {
  std::scoped_lock lock(mutex_);
  return requests_.size();
}

std::size_t FakeHost::connection_count() const {
  std::scoped_lock lock(mutex_);
  std::set<std::string> connections;
  // The key is the peer's address and port, so a later connection from the same port counts as the
  // same one.
  for (const auto& request : requests_) connections.insert(request.connection);
  return connections.size();
}

std::size_t FakeHost::max_in_flight() const {
  std::scoped_lock lock(mutex_);
  return max_in_flight_;
}

// Tests the peak, not the current number, so a burst that is already over still counts.
bool FakeHost::wait_for_in_flight(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return max_in_flight_ >= count; });
}

bool FakeHost::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// Openings are counted, not latched: two calls let two answers through, and a call made before the
// request arrives is kept for it.
void FakeHost::open_gate(const std::string& gate) {
  {
    std::scoped_lock lock(mutex_);
    ++gate_openings_[gate];
  }
  // All waiters are woken because they share one condition variable and wait for different things;
  // a single wake could go to one that cannot proceed.
  changed_.notify_all();
}

void FakeHost::pass_gate(const std::string& gate) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || gate_openings_[gate] > 0; });
  // Takes one opening while still holding the lock, so two answers cannot leave on the same one.
  if (!stopping_) --gate_openings_[gate];
}

// `done` runs with mutex_ held: it may read the guarded fields but must not lock. With a `done`
// that is always false this is a sleep that stop cuts short; with a zero timeout and one that is
// always true it is a check for stop.
bool FakeHost::wait_unless_stopped(std::chrono::milliseconds timeout,
                                   const std::function<bool()>& done) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return stopping_ || done(); });
  return !stopping_ && done();
}

RecordedRequest FakeHost::record(const httplib::Request& request) {
  RecordedRequest recorded;
  recorded.method = request.method;
  const std::string_view target = request.target;
  const auto question = target.find('?');
  // Without a `?` the position is npos and substr takes the whole target.
  recorded.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) {
    recorded.raw_query = std::string(target.substr(question + 1));
    recorded.query = parse_query(recorded.raw_query);
  }
  for (const auto& [name, value] : request.headers) {
    // The server library adds these itself; they were not sent.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT") {
      continue;
    }
    recorded.headers.emplace_back(name, value);
  }
  recorded.connection = request.remote_addr + ":" + std::to_string(request.remote_port);
  return recorded;
}

// The first match wins, so a route with a query has to come before one for the same path without
// it. The pointer stays valid without a lock because scenario_ is not changed after construction.
const Route* FakeHost::find_route(const RecordedRequest& request) const {
  for (const auto& route : scenario_.routes) {
    if (route.method != request.method || route.path != request.path) continue;
    if (route.query && *route.query != request.query) continue;
    return &route;
  }
  return nullptr;
}

void FakeHost::handle(const httplib::Request& request, httplib::Response& response) {
  RecordedRequest recorded = record(request);
  const Route* route = find_route(recorded);
  {
    std::scoped_lock lock(mutex_);
    // Recorded before any waiting, so a test can see a request whose answer is still held.
    requests_.push_back(recorded);
    ++in_flight_;
    max_in_flight_ = std::max(max_in_flight_, in_flight_);
  }
  changed_.notify_all();
  if (on_request_) on_request_(recorded);
  if (route != nullptr && route->opens_gate) open_gate(*route->opens_gate);

  // Lowers the count on each way out of handle below this point. A streamed body is sent after
  // that, so it no longer counts as in flight.
  struct Leave {
    FakeHost& host;
    ~Leave() {
      {
        std::scoped_lock lock(host.mutex_);
        --host.in_flight_;
      }
      host.changed_.notify_all();
    }
  } leave{*this};

  if (scenario_.hold_until_in_flight > 0) {
    const std::size_t wanted = scenario_.hold_until_in_flight;
    // The result is ignored, so after a time-out the answer goes ahead. With a hold of 3, two
    // requests wait and the third lifts the peak to 3 and frees them; later ones pass at once.
    // Each held request takes a worker, so fewer threads than `wanted` means waiting out the
    // time-out.
    wait_unless_stopped(scenario_.hold_timeout, [&] { return max_in_flight_ >= wanted; });
  }
  if (route != nullptr && route->gate) pass_gate(*route->gate);
  const auto delay =
      scenario_.delay + (route != nullptr ? route->delay : std::chrono::milliseconds{0});
  // The delay starts after the gate has been passed, and the two delays add up: 50 ms for the
  // scenario and 20 ms for the route give 70 ms.
  if (delay.count() > 0) wait_unless_stopped(delay, [] { return false; });

  // Requests without a route are held and delayed by the scenario's settings too.
  if (route == nullptr) {
    response.status = 404;
    response.set_content(R"({"message":"404 Not Found"})", "application/json");
    return;
  }
  answer(*route, request, response);
}

void FakeHost::answer(const Route& route, const httplib::Request& request,
                      httplib::Response& response) {
  // A failure takes precedence over `repeat`, and `repeat` over `chunked`.
  switch (route.failure) {
    case Failure::Close:
      // The socket is shut down before the library writes its response, so nothing reaches the
      // client.
      shut_down_connection(port_, request.remote_port);
      return;
    case Failure::Hang:
      wait_unless_stopped(std::chrono::hours(24), [] { return false; });
      shut_down_connection(port_, request.remote_port);
      return;
    case Failure::Truncate:
    case Failure::Stall:
    case Failure::Trickle:
    case Failure::None:
      break;
  }
  const std::string base = base_url();
  response.status = route.status;
  std::string content_type = route.content_type;
  for (const auto& [name, value] : route.headers) {
    if (equals_ignoring_case(name, "Content-Type")) {
      // Kept aside because the content calls below set this header themselves; setting it here as
      // well could send it twice. The placeholder is not replaced in it.
      content_type = value;
    } else {
      response.set_header(name, replace_all(value, kBaseUrlPlaceholder, base));
    }
  }
  std::string body = replace_all(route.body, kBaseUrlPlaceholder, base);
  if (route.failure == Failure::Truncate || route.failure == Failure::Stall) {
    // Half of a body of 0 or 1 bytes is nothing, so a longer one is used: 19 bytes are announced
    // and 9 are sent.
    if (body.size() < 2) body = R"({"truncated": true})";
    // The callback outlives this call, so it shares ownership of the body instead of pointing at a
    // local.
    auto shared = std::make_shared<std::string>(std::move(body));
    const bool stall = route.failure == Failure::Stall;
    response.set_content_provider(
        shared->size(), content_type,
        [this, shared, stall](std::size_t, std::size_t, httplib::DataSink& sink) {
          sink.write(shared->data(), shared->size() / 2);
          if (stall) wait_unless_stopped(std::chrono::hours(24), [] { return false; });
          return false;  // ends the connection with the body half sent
        });
    return;
  }
  if (route.failure == Failure::Trickle) {
    auto shared = std::make_shared<std::string>(std::move(body));
    response.set_content_provider(
        shared->size(), content_type,
        [this, shared](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          constexpr std::chrono::milliseconds kPause{100};
          // `offset` is the number of bytes already sent, so the first byte goes out without a
          // pause.
          if (offset > 0) {
            const auto until = std::chrono::steady_clock::now() + kPause;
            const auto paused = [until] { return std::chrono::steady_clock::now() >= until; };
            // `until` is taken before the wait starts, so it has passed when the wait times out
            // and `paused` holds; false can then only mean stop.
            if (!wait_unless_stopped(kPause, paused)) return false;  // the host stopped
          }
          sink.write(shared->data() + offset, 1);
          return true;
        });
    return;
  }
  if (!route.repeat.empty()) {
    auto shared = std::make_shared<std::string>(std::move(body));
    // Whole runs of the filler per chunk, so that no write is a byte at a time.
    constexpr std::size_t kRunBytes = 64 * 1024;
    // Filled up to the first whole repetition at or past 65536 bytes: a 3-byte filler is copied
    // 21846 times, giving 65538, so the pattern runs on unbroken from one chunk to the next.
    auto run = std::make_shared<std::string>();
    while (run->size() < kRunBytes) *run += route.repeat;
    response.set_chunked_content_provider(
        content_type, [this, shared, run](std::size_t offset, httplib::DataSink& sink) {
          const auto running = [] { return true; };
          // Checked before each chunk, as this callback never reports an end and would otherwise
          // keep its worker busy during stop.
          if (!wait_unless_stopped(std::chrono::milliseconds(0), running)) return false;
          // The body goes out in one write, which moves `offset` to its end; an empty body starts
          // with the filler at once.
          if (offset < shared->size()) return sink.write(shared->data(), shared->size());
          return sink.write(run->data(), run->size());
        });
    return;
  }
  if (route.chunked) {
    auto shared = std::make_shared<std::string>(std::move(body));
    response.set_chunked_content_provider(
        content_type, [shared](std::size_t offset, httplib::DataSink& sink) {
          constexpr std::size_t kChunk = 4096;
          if (offset < shared->size()) {
            // A body of 10000 bytes goes out as 4096, 4096 and 1808; the next call finds nothing
            // left and ends the stream.
            sink.write(shared->data() + offset, std::min(kChunk, shared->size() - offset));
          } else {
            sink.done();
          }
          return true;
        });
    return;
  }
  response.set_content(body, content_type);
}

}  // namespace verdrift::fake_host
