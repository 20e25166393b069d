#include "net/transfer.hpp"

#include <fmt/format.h>

#include <new>
#include <utility>

#include "net/request_url.hpp"

namespace verdrift::net {

namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kOutOfMemory = "out of memory while reading the answer";
constexpr const char* kReadingFailed = "reading the answer failed";

tl::expected<CurlSlist, HttpError> build_header_list(const HttpRequest& request) {
  CurlSlist list;
  for (const auto& [name, value] : request.headers) {
    // Never echo the value: it is usually a token.
    if (has_line_break_or_nul(name) || has_line_break_or_nul(value)) {
      return tl::unexpected(HttpError{"header contains a line break or NUL character"});
    }
    if (name.empty() || name.find(':') != std::string::npos) {
      return tl::unexpected(HttpError{"header name is empty or contains a colon"});
    }
    // libcurl drops "Name:" (that removes a default header); "Name;" sends it empty.
    std::string line = name;
    line += value.empty() ? ";" : ": ";
    line += value;
    curl_slist* appended = curl_slist_append(list.get(), line.c_str());
    if (appended == nullptr) throw std::bad_alloc();
    static_cast<void>(list.release());
    list.reset(appended);
  }
  return list;
}

}  // namespace

Transfer::Transfer(std::size_t max_body_bytes, std::chrono::milliseconds stall_timeout,
                   std::chrono::milliseconds total_timeout)
    : max_body_bytes_(max_body_bytes),
      stall_timeout_(stall_timeout),
      total_timeout_(total_timeout) {}

tl::expected<std::unique_ptr<Transfer>, HttpError> Transfer::create(const HttpRequest& request,
                                                                    const TransferConfig& config) {
  if (has_line_break_or_nul(request.url)) {
    return tl::unexpected(HttpError{"URL contains a line break or NUL character"});
  }
  auto headers = build_header_list(request);
  if (!headers) return tl::unexpected(std::move(headers.error()));

  const auto& settings = config.settings;
  std::unique_ptr<Transfer> transfer(
      new Transfer(settings.max_body_bytes, settings.stall_timeout, settings.total_timeout));
  transfer->headers_ = std::move(*headers);
  transfer->on_progress_ = request.on_progress;
  transfer->body_reader_ = request.body_reader;
  transfer->url_ = url_with_query(request.url, request.query);
  transfer->easy_.reset(curl_easy_init());
  if (!transfer->easy_ || !transfer->configure(request, config)) {
    return tl::unexpected(transfer->failed("could not set up the HTTP request"));
  }
  return transfer;
}

bool Transfer::configure(const HttpRequest& request, const TransferConfig& config) {
  CURL* easy = easy_.get();
  const auto& settings = config.settings;
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };

  set(curl_easy_setopt(easy, CURLOPT_URL, url_.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  // A transfer ended at its deadline while the name is still being resolved must not wait
  // for the resolver thread to finish.
  set(curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L));
  set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer_.data()));
  set(curl_easy_setopt(easy, CURLOPT_SHARE, config.share));
  // Over TLS, wait for a connection being set up to the same host so that HTTP/2 can
  // carry the transfers together instead of opening one connection each. Plain http has
  // no HTTP/2 here, and waiting would queue every transfer behind the first answer.
  if (url_.starts_with("https:") || url_.starts_with("HTTPS:")) {
    set(curl_easy_setopt(easy, CURLOPT_PIPEWAIT, 1L));
  }
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(settings.connect_timeout.count())));
  set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                       static_cast<curl_off_t>(settings.max_body_bytes)));
  if (!config.ca_file.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, config.ca_file.c_str()));
  if (!config.ca_dir.empty()) set(curl_easy_setopt(easy, CURLOPT_CAPATH, config.ca_dir.c_str()));
  if (headers_) set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_.get()));

  if (request.max_redirects > 0) {
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.max_redirects)));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
  } else {
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
  }

  set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body));
  set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
  set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header));
  set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));
  set(curl_easy_setopt(easy, CURLOPT_PRIVATE, this));
  return ok;
}

// No exception may unwind through libcurl: one that reaches a callback is recorded, and the
// transfer ends with it as its error.
std::size_t Transfer::on_body(char* data, std::size_t size, std::size_t count,
                              void* self) noexcept {
  auto* transfer = static_cast<Transfer*>(self);
  const std::size_t bytes = size * count;
  transfer->last_activity_ = Clock::now();
  try {
    if (!transfer->keep_body(std::string_view(data, bytes))) return 0;  // libcurl ends it
    transfer->received_ += bytes;
    if (transfer->on_progress_) {
      curl_off_t expected = -1;
      curl_easy_getinfo(transfer->easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
      transfer->on_progress_(transfer->received_,
                             expected > 0 ? static_cast<std::size_t>(expected) : 0);
    }
  } catch (const std::bad_alloc&) {
    transfer->callback_failure_ = kOutOfMemory;
    return 0;
  } catch (...) {
    transfer->callback_failure_ = kReadingFailed;
    return 0;
  }
  return bytes;
}

// False ends the transfer: the body is too large, or the reader has enough.
bool Transfer::keep_body(std::string_view piece) {
  if (piece.size() > max_body_bytes_ - received_) {
    body_too_large_ = true;
    return false;
  }
  if (body_reader_) {
    enough_read_ = !body_reader_(piece);
    return !enough_read_;
  }
  if (body_.empty()) reserve_announced_body();
  body_.append(piece);
  return true;
}

void Transfer::reserve_announced_body() {
  // One allocation of the announced size instead of doublings: a huge answer would otherwise
  // hold its old and new copy at once. The cap bounds what a lying host can make us reserve.
  curl_off_t announced = -1;
  curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced > 0 && static_cast<std::uint64_t>(announced) <= max_body_bytes_) {
    body_.reserve(static_cast<std::size_t>(announced));
  }
}

std::size_t Transfer::on_header(char* data, std::size_t size, std::size_t count,
                                void* self) noexcept {
  auto* transfer = static_cast<Transfer*>(self);
  transfer->last_activity_ = Clock::now();
  const std::string_view line(data, size * count);
  // A status line starts the headers of another answer (after a 100 Continue or a redirect).
  if (line.starts_with("HTTP/")) {
    transfer->response_headers_.clear();
    return size * count;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  const auto trim = [](std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string_view{};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  };
  try {
    transfer->response_headers_.emplace_back(std::string(trim(line.substr(0, colon))),
                                             std::string(trim(line.substr(colon + 1))));
  } catch (const std::bad_alloc&) {
    transfer->callback_failure_ = kOutOfMemory;
    return 0;
  }
  return size * count;
}

HttpResult Transfer::finish(CURLcode code) {
  if (callback_failure_ != nullptr) return tl::unexpected(failed(callback_failure_));
  if (body_too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
    return tl::unexpected(
        failed(fmt::format("Response body larger than {} bytes", max_body_bytes_)));
  }
  if (code != CURLE_OK && !(enough_read_ && code == CURLE_WRITE_ERROR)) {
    const std::string detail =
        error_buffer_[0] != '\0' ? std::string(error_buffer_.data()) : curl_easy_strerror(code);
    return tl::unexpected(failed(detail));
  }
  long status = 0;
  curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  curl_easy_getinfo(easy_.get(), CURLINFO_EFFECTIVE_URL, &effective);
  return HttpResponse{status, std::move(body_), std::move(response_headers_), url_,
                      effective != nullptr ? std::string(effective) : url_};
}

HttpError Transfer::stalled() const {
  if (last_activity_ + stall_timeout_ > started_ + total_timeout_) {
    return failed(
        fmt::format("Operation timed out: not done within {} ms", total_timeout_.count()));
  }
  return failed(
      fmt::format("Operation timed out: no data received for {} ms", stall_timeout_.count()));
}

}  // namespace verdrift::net
