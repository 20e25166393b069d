#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace verdrift::client {

// Why a call failed, beyond its error variant, made safe to show and log (control characters
// visible, host text capped, URLs without user-info or query).
struct FailureReason {
  // The program's reading of the failure when it has one, such as "rate limit reached;
  // resets at 14:05"; empty otherwise.
  std::string diagnosis;
  // What was seen: the transport's error or the HTTP status with the host's message, and
  // the URL asked.
  std::string detail;
  // The same facts one by one, for readers that are programs: the answer's HTTP status when
  // there was an answer, and the URL that failed when it is known.
  std::optional<long> status{};
  std::string url{};
  // The environment whose version was asked for, when a version endpoint failed.
  std::string environment{};

  // "environment: diagnosis — detail", without the parts that are empty.
  [[nodiscard]] std::string line() const {
    std::string text = environment.empty() ? std::string() : environment + ": ";
    if (!diagnosis.empty()) text += diagnosis + " \u2014 ";
    return text + detail;
  }

  friend bool operator==(const FailureReason&, const FailureReason&) = default;
};

// A client's error variant, which fixes the texts the screens show, and the reason behind
// it when one is known (nothing for a missing token: nothing was asked).
template <typename Kind>
struct Failure {
  Kind kind;
  std::optional<FailureReason> reason{};

  friend bool operator==(const Failure&, const Failure&) = default;
};

template <typename Kind>
std::ostream& operator<<(std::ostream& out, const Failure<Kind>& failure) {
  out << failure.kind;
  if (failure.reason) out << " (" << failure.reason->line() << ")";
  return out;
}

}  // namespace verdrift::client
