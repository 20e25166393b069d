#include "net/http_client.hpp"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "net/curl_handles.hpp"
#include "net/multi_pool.hpp"
#include "net/rate_limits.hpp"
#include "net/request_queue.hpp"
#include "net/request_url.hpp"
#include "net/transfer.hpp"

namespace verdrift::net {

namespace {

using Clock = Transfer::Clock;

// Idle multi handles (each with its connection cache) kept between batches.
constexpr std::size_t kMaxIdleMultis = 8;
// Upper bound of one wait for socket activity; the stall check runs at least this often.
constexpr std::chrono::milliseconds kMaxPollWait{1000};
constexpr const char* kCancelled = "request cancelled: the program is closing";

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The variables the curl tool honours, in its order of preference.
void read_ca_variables(TransferConfig& config) {
  config.ca_file = environment_value("CURL_CA_BUNDLE");
  if (!config.ca_file.empty()) return;
  config.ca_file = environment_value("SSL_CERT_FILE");
  config.ca_dir = environment_value("SSL_CERT_DIR");
}

// The transfers of one batch that are still in the multi handle; whatever is left when
// the batch ends early (a callback said stop, or threw) is taken out again, which
// aborts it and closes its connection.
class ActiveTransfers {
 public:
  explicit ActiveTransfers(CURLM* multi) : multi_(multi) {}
  ~ActiveTransfers() {
    for (const auto& [easy, index] : indices_) curl_multi_remove_handle(multi_, easy);
  }
  ActiveTransfers(const ActiveTransfers&) = delete;
  ActiveTransfers& operator=(const ActiveTransfers&) = delete;
  ActiveTransfers(ActiveTransfers&&) = delete;
  ActiveTransfers& operator=(ActiveTransfers&&) = delete;

  bool add(CURL* easy, std::size_t index) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) return false;
    indices_.emplace(easy, index);
    return true;
  }
  std::size_t remove(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    const std::size_t index = indices_.at(easy);
    indices_.erase(easy);
    return index;
  }
  bool empty() const noexcept { return indices_.empty(); }
  std::vector<CURL*> handles() const {
    std::vector<CURL*> out;
    out.reserve(indices_.size());
    for (const auto& entry : indices_) out.push_back(entry.first);
    return out;
  }

 private:
  CURLM* multi_;
  std::unordered_map<CURL*, std::size_t> indices_;
};

Transfer* transfer_of(CURL* easy) {
  void* pointer = nullptr;
  curl_easy_getinfo(easy, CURLINFO_PRIVATE, &pointer);
  return static_cast<Transfer*>(pointer);
}

using DoneCallback = std::function<bool(std::size_t, HttpResult&&)>;

// Reports every transfer libcurl has finished. False once the callback asks to stop.
bool report_finished(CURLM* multi, ActiveTransfers& active, RateLimits& limits,
                     const DoneCallback& on_done) {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;  // the message dies with the removal
    const std::size_t index = active.remove(easy);
    if (!on_done(index, limits.observe(transfer_of(easy)->finish(code)))) return false;
  }
  return true;
}

// Ends every transfer that received nothing for the stall time-out and returns the
// time of the next deadline, or false once the callback asks to stop.
std::optional<Clock::time_point> end_stalled(ActiveTransfers& active, const DoneCallback& on_done) {
  const auto now = Clock::now();
  auto next_deadline = now + kMaxPollWait;
  for (CURL* easy : active.handles()) {
    const Transfer* transfer = transfer_of(easy);
    const auto deadline = transfer->stall_deadline();
    if (deadline <= now) {
      const std::size_t index = active.remove(easy);
      if (!on_done(index, tl::unexpected(transfer->stalled()))) return std::nullopt;
    } else {
      next_deadline = std::min(next_deadline, deadline);
    }
  }
  return next_deadline;
}

void fail_all(ActiveTransfers& active, const char* message, const DoneCallback& on_done) {
  for (CURL* easy : active.handles()) {
    const std::size_t index = active.remove(easy);
    if (!on_done(index, tl::unexpected(transfer_of(easy)->failed(message)))) return;
  }
}

}  // namespace

struct HttpClient::Impl {
 private:
  // First, so that it outlives every handle below that may have used it.
  std::once_flag network_ready;
  std::optional<CurlShare> share;
  TransferConfig config;

 public:
  MultiPool pool{kMaxIdleMultis};
  std::atomic<bool> cancelled{false};
  RateLimits limits;

  explicit Impl(const HttpSettings& settings) : limits(settings.clock) {
    config.settings = settings;
    read_ca_variables(config);
  }

  // Setting up libcurl and its TLS library takes several MiB, so a run that never goes on
  // the network (or not yet) does not pay for it.
  const TransferConfig& transfer_config() {
    std::call_once(network_ready, [this] {
      share.emplace();
      config.share = share->get();
    });
    return config;
  }
};

HttpClient::HttpClient(const HttpSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}

HttpClient::~HttpClient() = default;

const RateLimits& HttpClient::rate_limits() const { return impl_->limits; }

void HttpClient::cancel_all() {
  impl_->cancelled.store(true);
  impl_->pool.wake_all();
}

void HttpClient::perform_all(std::span<const HttpRequest> requests,
                             const DoneCallback& on_done) const {
  // Requests that cannot be sent are reported before anything goes on the wire.
  std::vector<std::unique_ptr<Transfer>> transfers(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (auto refused = impl_->limits.refusal(requests[i].url)) {
      if (!on_done(i, tl::unexpected(std::move(*refused)))) return;
      continue;
    }
    auto transfer = Transfer::create(requests[i], impl_->transfer_config());
    if (transfer) {
      transfers[i] = std::move(*transfer);
    } else if (!on_done(i, tl::unexpected(std::move(transfer.error())))) {
      return;
    }
  }

  BorrowedMulti multi(impl_->pool);
  ActiveTransfers active(multi.get());  // declared after `transfers`: removed before freed
  // Checked once the multi handle is on loan, so a cancellation either is seen here or
  // wakes the wait below.
  const auto cancelled = [this] { return impl_->cancelled.load(); };
  const auto start = Clock::now();
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    if (!transfers[i]) continue;
    transfers[i]->started(start);
    if (!active.add(transfers[i]->easy(), i) &&
        !on_done(i, tl::unexpected(transfers[i]->failed("could not start the HTTP request")))) {
      return;
    }
  }

  while (!active.empty()) {
    if (cancelled()) {
      fail_all(active, kCancelled, on_done);
      return;
    }
    int running = 0;
    const CURLMcode performed = curl_multi_perform(multi.get(), &running);
    if (performed != CURLM_OK) {
      fail_all(active, curl_multi_strerror(performed), on_done);
      return;
    }
    if (!report_finished(multi.get(), active, impl_->limits, on_done)) return;
    const auto next_deadline = end_stalled(active, on_done);
    if (!next_deadline) return;
    if (active.empty()) break;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*next_deadline - Clock::now());
    const int wait_ms = static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, INT_MAX));
    const CURLMcode polled = curl_multi_poll(multi.get(), nullptr, 0, wait_ms, nullptr);
    if (polled != CURLM_OK) {
      fail_all(active, curl_multi_strerror(polled), on_done);
      return;
    }
  }
}

void HttpClient::run_queue(RequestQueue& queue, std::size_t max_per_host,
                           const runtime::StopToken& stop) const {
  struct Running {
    std::unique_ptr<Transfer> transfer;
    RequestQueue::OnDone on_done;
    std::string host;
  };
  std::unordered_map<std::size_t, Running> running;
  // Per host, follow-ups and new work apart: follow-ups start first.
  struct Waiting {
    std::deque<RequestQueue::Entry> follow_ups;
    std::deque<RequestQueue::Entry> new_work;

    [[nodiscard]] bool empty() const { return follow_ups.empty() && new_work.empty(); }
    RequestQueue::Entry& front() {
      return follow_ups.empty() ? new_work.front() : follow_ups.front();
    }
    void pop_front() {
      if (follow_ups.empty()) {
        new_work.pop_front();
      } else {
        follow_ups.pop_front();
      }
    }
  };
  std::unordered_map<std::string, Waiting> waiting;
  std::unordered_map<std::string, std::size_t> in_flight;
  std::size_t waiting_count = 0;
  std::size_t next_id = 0;

  BorrowedMulti multi(impl_->pool);
  ActiveTransfers active(multi.get());  // declared after `running`: removed before freed
  const runtime::StopCallback wake_on_stop(stop, [&multi] { curl_multi_wakeup(multi.get()); });
  const auto cancelled = [&] { return impl_->cancelled.load() || stop.stop_requested(); };

  // Taken out before its callback runs, which may hand in more.
  const DoneCallback finish = [&](std::size_t id, HttpResult&& result) {
    auto node = running.extract(id);
    --in_flight[node.mapped().host];
    node.mapped().on_done(std::move(result));
    return true;
  };
  const auto collect = [&] {
    for (auto& entry : queue.take()) {
      auto& host = waiting[host_key(entry.request.url)];
      auto& line =
          entry.priority == RequestQueue::Priority::FollowUp ? host.follow_ups : host.new_work;
      line.push_back(std::move(entry));
      ++waiting_count;
    }
  };
  // Starts what the limits allow; a request that cannot start fails at once, and its
  // callback may hand in more, so this runs until nothing new arrives.
  const auto admit = [&] {
    for (collect(); waiting_count > 0; collect()) {
      std::vector<std::pair<RequestQueue::OnDone, HttpError>> refused;
      for (auto& [host, entries] : waiting) {
        auto& count = in_flight[host];
        for (; !entries.empty() && count < std::max<std::size_t>(max_per_host, 1);
             entries.pop_front(), --waiting_count) {
          auto& entry = entries.front();
          if (auto limited = impl_->limits.refusal(entry.request.url)) {
            refused.emplace_back(std::move(entry.on_done), std::move(*limited));
            continue;
          }
          auto transfer = Transfer::create(entry.request, impl_->transfer_config());
          if (!transfer) {
            refused.emplace_back(std::move(entry.on_done), std::move(transfer.error()));
            continue;
          }
          const std::size_t id = next_id++;
          (*transfer)->started(Clock::now());
          if (!active.add((*transfer)->easy(), id)) {
            refused.emplace_back(std::move(entry.on_done),
                                 (*transfer)->failed("could not start the HTTP request"));
            continue;
          }
          ++count;
          running.emplace(id, Running{std::move(*transfer), std::move(entry.on_done), host});
        }
      }
      if (refused.empty() && queue.empty()) return;
      for (auto& [on_done, error] : refused) on_done(tl::unexpected(std::move(error)));
    }
  };
  const auto fail_everything = [&](const char* message) {
    for (collect(); !active.empty() || waiting_count > 0; collect()) {
      fail_all(active, message, finish);
      for (auto& [host, entries] : std::exchange(waiting, {})) {
        for (auto* line : {&entries.follow_ups, &entries.new_work}) {
          for (auto& entry : *line) {
            entry.on_done(tl::unexpected(HttpError{message, entry.request.url}));
          }
        }
      }
      waiting_count = 0;
    }
  };

  for (;;) {
    if (cancelled()) {
      fail_everything(kCancelled);
      return;
    }
    admit();
    if (active.empty()) return;  // nothing could start, so nothing waits either
    int still_running = 0;
    const CURLMcode performed = curl_multi_perform(multi.get(), &still_running);
    if (performed != CURLM_OK) {
      fail_everything(curl_multi_strerror(performed));
      return;
    }
    report_finished(multi.get(), active, impl_->limits, finish);
    const auto next_deadline = end_stalled(active, finish);
    if (!queue.empty() || active.empty()) continue;
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(*next_deadline - Clock::now());
    const int wait_ms = static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, INT_MAX));
    const CURLMcode polled = curl_multi_poll(multi.get(), nullptr, 0, wait_ms, nullptr);
    if (polled != CURLM_OK) {
      fail_everything(curl_multi_strerror(polled));
      return;
    }
  }
}

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
  const auto same_name = [&](const std::string& candidate) {
    return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(),
                      [](char a, char b) {
                        const auto lower = [](char c) {
                          return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                        };
                        return lower(a) == lower(b);
                      });
  };
  for (const auto& [field, value] : headers) {
    if (same_name(field)) return std::string_view(value);
  }
  return std::nullopt;
}

HttpResult HttpClient::get(const HttpRequest& request) const {
  HttpResult result = tl::unexpected(HttpError{"request was not run"});
  perform_all(std::span(&request, 1), [&result](std::size_t, HttpResult&& done) {
    result = std::move(done);
    return true;
  });
  return result;
}

std::vector<HttpResult> HttpClient::get_all(std::span<const HttpRequest> requests) const {
  std::vector<HttpResult> results(requests.size());
  perform_all(requests, [&results](std::size_t index, HttpResult&& done) {
    results[index] = std::move(done);
    return true;
  });
  return results;
}

}  // namespace verdrift::net
