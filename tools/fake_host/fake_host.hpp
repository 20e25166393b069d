#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fake_host/scenario.hpp"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace verdrift::fake_host {

struct RecordedRequest {
  std::string method;
  std::string path;        // as sent, percent-encoding included
  std::string raw_query;   // as sent, after the `?`
  Pairs query;             // decoded (`+` is a space), in order
  Pairs headers;           // names as sent; ordered by name, not as sent
  std::string connection;  // peer address and port: the same for one TCP connection

  // The first value of a header, by case-insensitive name.
  std::optional<std::string> header(std::string_view name) const;
  std::size_t header_count(std::string_view name) const;
};

struct TlsFiles {
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
};

// An HTTP (or HTTPS) host on 127.0.0.1 and an ephemeral port that answers from a scenario
// and records every request. Requests matching no route get 404 with a JSON message.
class FakeHost {
 public:
  // Called on the server's worker threads, possibly several at once.
  using RequestObserver = std::function<void(const RecordedRequest&)>;

  explicit FakeHost(Scenario scenario, std::optional<TlsFiles> tls = std::nullopt,
                    RequestObserver on_request = nullptr);
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;
  FakeHost(FakeHost&&) = delete;
  FakeHost& operator=(FakeHost&&) = delete;

  int port() const noexcept { return port_; }
  // "http://127.0.0.1:<port>" (https with TLS), no trailing slash.
  std::string base_url() const;

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  // Distinct TCP connections among the recorded requests.
  std::size_t connection_count() const;
  // The most requests that were being handled at the same moment.
  std::size_t max_in_flight() const;

  // True once `count` requests are being handled at once (or have been); false on time-out.
  bool wait_for_in_flight(std::size_t count, std::chrono::milliseconds timeout) const;
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

  // Lets one answer held at `gate` go, now or when it comes.
  void open_gate(const std::string& gate);

  // Releases held and hanging answers, drops every connection and stops serving.
  void stop();

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  void answer(const Route& route, const httplib::Request& request, httplib::Response& response);
  RecordedRequest record(const httplib::Request& request);
  const Route* find_route(const RecordedRequest& request) const;
  // Waits until `gate` has been opened for this answer or the host stops.
  void pass_gate(const std::string& gate);
  // Waits until `done` holds or the host stops; false when it stopped or timed out.
  bool wait_unless_stopped(std::chrono::milliseconds timeout, const std::function<bool()>& done);

  Scenario scenario_;
  bool tls_;
  RequestObserver on_request_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread listener_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<RecordedRequest> requests_;
  std::size_t in_flight_ = 0;
  std::size_t max_in_flight_ = 0;
  std::map<std::string, std::size_t> gate_openings_;
  bool stopping_ = false;
};

}  // namespace verdrift::fake_host
