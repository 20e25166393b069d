/*
 * Holds the fixed texts of the command line and builds them as strings, leaving it to the caller
 * to pick the stream. The help text repeats the options, formats and exit statuses that the parser
 * and the report command implement, so a change there needs one here.
 */
#include "cli/usage.hpp"

#include "base/build_info.hpp"
#include "tui/visible_text.hpp"

namespace verdrift::cli {

std::string help_text() {
  // A raw string prints its line breaks and indentation as they stand. The text begins right after
  // the bracket to avoid a blank first line, and the closing bracket on its own line gives the
  // final line feed.
  return R"(Verdrift shows, for every configured service, the commits that run in QA but are not
yet released to Production.

Usage:
  verdrift                    open the full-screen interface (press H there for the keys)
  verdrift report [--format text|markdown|json] [NAME ...]
                              print the differences of the named services (all when none
                              is named) without the interface, for scripts and CI
  verdrift --help             show this text
  verdrift --version          show the version

Report formats (--format FORMAT or --format=FORMAT):
  text      the diff log of each service, as the interface copies it (the default)
  markdown  release notes: commits grouped under Features, Fixes and Other
  json      one object per service: name, qa, production, main, behind_main,
            production_ahead_by, complete (total_commits when false), commits
A service that fails is left out of the text, reported in the others, and its error goes
to standard error, as do warnings of incomplete lists and of rollbacks. Exit status: 0
when every service was compared completely, 1 when any failed, 2 for a usage error, 3 when
every service was compared but some list is incomplete.

Environment:
  GITLAB_ACCESS_TOKEN      access token for GitLab
  GITHUB_ACCESS_TOKEN      access token for GitHub
  VERDRIFT_NO_SELF_UPDATE  any non-empty value: no self-update at start

Files:
  ~/.verdrift/verdrift.yaml  the services configuration (the interface's discovery
                             wizard, key d, writes it)
  verdrift.log               the log of the last run, in the current directory
)";
}

std::string version_text() { return std::string("verdrift ") + build_info::kVersion + "\n"; }

std::string usage_error_text(std::string_view message) {
  // The message may quote a word from the command line, so it is made visible. The line feeds are
  // added outside that call and stay real.
  return "verdrift: " + tui::visible_text(message) +
         "\nTry 'verdrift --help' for more information.\n";
}

}  // namespace verdrift::cli
