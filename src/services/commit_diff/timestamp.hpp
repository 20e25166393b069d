#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace verdrift::services::commit_diff {

// A host's date and time, "2026-12-10T09:12:44Z", with optional fractional seconds and a
// `Z`, `+HH:MM` or `-HHMM` offset. Nothing for any other form or an impossible date.
std::optional<std::chrono::system_clock::time_point> parse_timestamp(std::string_view text);

}  // namespace verdrift::services::commit_diff
