#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/report_entry.hpp"
#include "services/commit_diff/commit_diff_service.hpp"
#include "services/service.hpp"

namespace verdrift::cli {

// Exit statuses of `verdrift report`: every service compared completely; any failed; a
// usage error; every service compared, but some list holds only part of its range.
inline constexpr int kReportSucceeded = 0;
inline constexpr int kReportFailed = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kReportIncomplete = 3;

// The configured services whose name is one of `names` (exactly), in configuration order;
// all of them when no name is given. The error is the first name that matches none.
tl::expected<std::vector<services::Service>, std::string> select_services(
    std::span<const services::Service> configured, std::span<const std::string> names);

// The comparison of every service, results in the order of `services`.
std::vector<services::commit_diff::CommitDiffResult<services::commit_diff::CommitDiff>>
retrieve_all(const services::commit_diff::CommitDiffService& commit_diff_service,
             std::span<const services::Service> services);

// The chosen format of the entries, for standard output.
std::string format_report(ReportFormat format, std::span<const ReportEntry> entries);

// Builds the comparison service over the real clients; called once the services file has
// been read, so that a missing file touches no network code.
using CommitDiffServiceFactory =
    std::function<std::shared_ptr<const services::commit_diff::CommitDiffService>()>;

// Runs `verdrift report`: reads the services configuration, compares the selected services,
// prints the report on `out` and, on `err`, one "<name>: <message>" line per failed service
// and a "<name>: warning: ..." line per incomplete range and per rollback.
// Returns the exit status. Never touches the terminal's modes and never self-updates.
int run_report(const RunReport& request, const CommitDiffServiceFactory& commit_diff_service,
               std::ostream& out, std::ostream& err);

}  // namespace verdrift::cli
