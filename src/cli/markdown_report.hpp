#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/report_entry.hpp"

namespace verdrift::cli {

// Where a commit goes in the release notes, by the conventional type its title starts with
// ("feat:", "fix(parser)!:" ...); anything else is Other.
enum class ReleaseNoteGroup { Features, Fixes, Other };
ReleaseNoteGroup release_note_group(std::string_view title);

// Host text made inert inside a Markdown line, at its start too: control characters (line
// feeds too) become visible stand-ins, the characters that could start Markdown or HTML
// structure are escaped with a backslash, as are list markers and a leading space, bare
// links are kept from being linked, and a word holding `@` goes in a code span.
std::string markdown_inline(std::string_view text);

// Release notes, one section per service in the given order: a "## name" heading (with an
// "Incomplete: N of M commits listed." line under it when the range was read in part), the
// QA, Production and default-branch commits, the rollback warning when Production runs
// commits QA lacks, then one bullet per commit grouped under Features, Fixes and Other. A
// service with a pipeline of its own gets the default-branch commit (and whether its earliest
// environment runs it) under its heading, then a "### Commits in <from> not released in <to>"
// section per step, earliest first, holding the same lines for its two environments. A failed
// service gets its heading and "Error: <message> — <reason>" when the reason is known.
std::string format_markdown_report(std::span<const ReportEntry> entries);

}  // namespace verdrift::cli
