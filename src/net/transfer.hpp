#pragma once

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "net/curl_handles.hpp"
#include "net/http_client.hpp"

namespace verdrift::net {

// What every transfer of one client shares.
struct TransferConfig {
  HttpSettings settings;
  CURLSH* share = nullptr;
  std::string ca_file;  // empty: libcurl's built-in bundle
  std::string ca_dir;
};

// One GET request on its own easy handle: options, body buffer, the time of the last byte
// received and the time it started, which the loop driving the transfers uses to end
// stalled and overdue ones.
class Transfer {
 public:
  using Clock = std::chrono::steady_clock;

  // Fails, without touching the network, for a URL or header holding a line break or NUL.
  static tl::expected<std::unique_ptr<Transfer>, HttpError> create(const HttpRequest& request,
                                                                   const TransferConfig& config);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  Transfer(Transfer&&) = delete;
  Transfer& operator=(Transfer&&) = delete;
  ~Transfer() = default;

  CURL* easy() const noexcept { return easy_.get(); }
  // Starts the stall clock and the total one.
  void started(Clock::time_point now) noexcept { started_ = last_activity_ = now; }
  // The earlier of the stall deadline and the total deadline.
  Clock::time_point stall_deadline() const noexcept {
    return std::min(last_activity_ + stall_timeout_, started_ + total_timeout_);
  }

  // The result once libcurl reports the transfer done with `code`.
  HttpResult finish(CURLcode code);
  // The error of a transfer ended at its deadline.
  HttpError stalled() const;
  // An error of this transfer with the transport's `message`.
  HttpError failed(std::string message) const { return HttpError{std::move(message), url_}; }
  // The URL asked, query included.
  const std::string& url() const noexcept { return url_; }

 private:
  Transfer(std::size_t max_body_bytes, std::chrono::milliseconds stall_timeout,
           std::chrono::milliseconds total_timeout);
  bool configure(const HttpRequest& request, const TransferConfig& config);

  static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) noexcept;
  bool keep_body(std::string_view piece);
  void reserve_announced_body();
  static std::size_t on_header(char* data, std::size_t size, std::size_t count,
                               void* self) noexcept;

  CurlEasy easy_;
  CurlSlist headers_;
  std::string url_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> response_headers_;
  std::size_t max_body_bytes_;
  std::chrono::milliseconds stall_timeout_;
  std::chrono::milliseconds total_timeout_;
  std::function<void(std::size_t, std::size_t)> on_progress_;
  std::function<bool(std::string_view)> body_reader_;
  std::size_t received_ = 0;
  bool body_too_large_ = false;
  bool enough_read_ = false;
  // Why a callback ended the transfer by an exception; null when none did.
  const char* callback_failure_ = nullptr;
  Clock::time_point started_{};
  Clock::time_point last_activity_{};
  std::array<char, CURL_ERROR_SIZE> error_buffer_{};
};

}  // namespace verdrift::net
