/*
 * Runs the report command in a fixed order: read the configuration, select services, compare them,
 * print the report, then write errors and warnings. Each early step can end the run with its own
 * status before the next begins, so a mistyped name is refused before the comparison service is
 * even built. The results stay matched to their services by index until they are joined into
 * entries. Those entries feed both the report and the messages, and the exit status is worked out
 * along with the messages.
 */
#include "cli/report_command.hpp"

#include <algorithm>
#include <utility>

#include "cli/json_report.hpp"
#include "cli/markdown_report.hpp"
#include "cli/report_warnings.hpp"
#include "cli/text_report.hpp"
#include "cli/usage.hpp"
#include "config/services_file.hpp"
#include "platform/dirs.hpp"
#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "tui/visible_text.hpp"

namespace verdrift::cli {

namespace {

using services::commit_diff::CommitDiff;
using services::commit_diff::CommitDiffResult;

// The configured services; a missing or empty configuration is an error here, because a
// report of nothing is almost surely a mistake in the caller's set-up.
tl::expected<std::vector<services::Service>, std::string> load_configured_services() {
  const std::string path = platform::get_services_config_path();
  auto loaded = config::read_services_config(path);
  if (!loaded) {
    return tl::unexpected(std::string(config::to_string(loaded.error().error)) + " (" +
                          loaded.error().detail + ")");
  }
  // Two layers to check: the outer one says whether reading worked, the inner one whether there
  // was a file.
  if (!loaded->has_value()) {
    return tl::unexpected("no services configured: " + path +
                          " does not exist (the interface's discovery wizard writes it)");
  }
  // One * opens each layer. The content is moved out, so `loaded` must not be read after this.
  auto services = config::to_services(std::move(**loaded));
  if (services.empty()) return tl::unexpected("no services configured in " + path);
  return services;
}

}  // namespace

tl::expected<std::vector<services::Service>, std::string> select_services(
    std::span<const services::Service> configured, std::span<const std::string> names) {
  const auto named = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  // Every name is checked before anything is selected, so one unknown name refuses the whole
  // request.
  for (const std::string& name : names) {
    if (std::none_of(configured.begin(), configured.end(),
                     [&](const auto& s) { return s.name == name; })) {
      return tl::unexpected(name);
    }
  }
  std::vector<services::Service> selected;
  // Walks the configuration and not the names, so a name given twice selects its service once:
  // with a and b configured, "b a b" gives a, b.
  for (const services::Service& candidate : configured) {
    if (names.empty() || named(candidate.name)) selected.push_back(candidate);
  }
  return selected;
}

std::vector<CommitDiffResult<CommitDiff>> retrieve_all(
    const services::commit_diff::CommitDiffService& commit_diff_service,
    std::span<const services::Service> services) {
  // Sized in advance so that each result goes to its own index, in whatever order the results
  // arrive. The callback holds a reference to this local vector, so run_all must be done with it
  // when it returns.
  std::vector<CommitDiffResult<CommitDiff>> results(services.size());
  commit_diff_service.run_all(services,
                              [&results](std::size_t index, CommitDiffResult<CommitDiff>&& result) {
                                results[index] = std::move(result);
                              });
  return results;
}

std::string format_report(ReportFormat format, std::span<const ReportEntry> entries) {
  switch (format) {
    case ReportFormat::Markdown:
      return format_markdown_report(entries);
    case ReportFormat::Json:
      return format_json_report(entries);
    case ReportFormat::Text:
      // Leaves the switch for the return below, which also gives the function a value on every
      // path. Without a default label, compilers can warn when a new format has no case.
      break;
  }
  return format_text_report(entries);
}

int run_report(const RunReport& request, const CommitDiffServiceFactory& commit_diff_service,
               std::ostream& out, std::ostream& err) {
  auto configured = load_configured_services();
  if (!configured) {
    err << "verdrift: " << tui::visible_text(configured.error()) << "\n";
    return kReportFailed;
  }
  auto selected = select_services(*configured, request.names);
  if (!selected) {
    err << usage_error_text("no configured service is named '" + selected.error() + "'");
    return kUsageError;
  }

  // The pointer from the factory is a temporary that lasts until the end of this statement, which
  // keeps the service alive for the whole comparison.
  auto results = retrieve_all(*commit_diff_service(), *selected);

  std::vector<ReportEntry> entries;
  entries.reserve(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    entries.push_back({(*selected)[i].name, std::move(results[i])});
  }
  // Flushed before the stream is tested, because a buffered write may fail only when it is
  // flushed.
  out << format_report(request.format, entries) << std::flush;
  // A report that did not reach its file or pipe must not pass for a good one.
  if (!out) {
    err << "verdrift: cannot write the report to standard output\n";
    return kReportFailed;
  }

  int status = kReportSucceeded;
  for (const ReportEntry& entry : entries) {
    const std::string name = tui::visible_text(entry.name);
    if (!entry.result) {
      err << name << ": " << services::commit_diff::commit_diff_error_line(entry.result.error())
          << "\n";
      status = kReportFailed;
      continue;
    }
    // A rollback is a right answer: it warns but leaves the status alone.
    for (const std::string& warning : report_warnings(*entry.result)) {
      err << name << ": warning: " << tui::visible_text(warning) << "\n";
    }
    // Only a success can turn into incomplete, so a failure wins in either order: incomplete then
    // failed ends as 1, and so does failed then incomplete.
    if (services::commit_diff::any_range_cut(*entry.result) && status == kReportSucceeded) {
      status = kReportIncomplete;
    }
  }
  return status;
}

}  // namespace verdrift::cli
