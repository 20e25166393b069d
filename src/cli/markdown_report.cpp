/*
 * Writes the release notes by appending to one string, a section per entry. An entry takes one of
 * three paths: a diff without `environments` is written as QA and Production, one with them step
 * by step, and a failure as an error line. Both diff paths share the code that groups commits
 * under headings. Host text passes through markdown_inline before it joins the output, which makes
 * it visible first, then escapes it word by word, and last treats the start of the line.
 */
#include "cli/markdown_report.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "services/commit_diff/diff_log.hpp"
#include "services/commit_diff/diff_warnings.hpp"
#include "services/commit_diff/qa_is_newest.hpp"
#include "tui/visible_text.hpp"

namespace verdrift::cli {

namespace {

using services::commit_diff::CommitDiff;
using services::commit_diff::CommitDiffItem;
using services::commit_diff::title_line;

// Escaped wherever they stand: cheaper to reason about than CommonMark's rules on where
// each of them starts something.
constexpr std::string_view kMarkdownSpecial = "\\`*_[]<>#&~";

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lower` must already be in lower case, as only `text` is folded: "FEAT" matches "feat", but
// nothing matches "Feat".
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

void append_commit(std::string& out, const CommitDiffItem& item) {
  out += "- " + markdown_inline(title_line(item.title)) + " (" + markdown_inline(item.short_id) +
         ", " + markdown_inline(item.author_name) + ")\n";
}

// One heading per group of commits, at `level` ("###" under a service, "####" under a step).
void append_commits(std::string& out, const std::vector<CommitDiffItem>& items,
                    std::string_view level) {
  if (items.empty()) {
    out += "\nNo pending commits.\n";
    return;
  }
  // The order here is the order of the headings.
  constexpr std::array<std::pair<ReleaseNoteGroup, std::string_view>, 3> kGroups = {{
      {ReleaseNoteGroup::Features, "Features"},
      {ReleaseNoteGroup::Fixes, "Fixes"},
      {ReleaseNoteGroup::Other, "Other"},
  }};
  // One pass over the items per group keeps the commits of a group in their given order. The
  // bullets are collected first, so that a group without commits leaves no bare heading.
  for (const auto& [group, heading] : kGroups) {
    std::string bullets;
    for (const CommitDiffItem& item : items) {
      if (release_note_group(title_line(item.title)) == group) append_commit(bullets, item);
    }
    if (!bullets.empty()) {
      out += "\n" + std::string(level) + " " + std::string(heading) + "\n\n" + bullets;
    }
  }
}

void append_incomplete(std::string& out,
                       const std::optional<services::commit_diff::IncompleteRange>& range) {
  if (range) {
    out += "\nIncomplete: " + services::commit_diff::commits_listed_text(*range) + " listed.\n";
  }
}

void append_diff(std::string& out, const CommitDiff& diff) {
  append_incomplete(out, diff.incomplete_range);
  out += "\n- QA: " + markdown_inline(diff.qa_hash) + "\n";
  out += "- Production: " + markdown_inline(diff.prod_hash) + "\n";
  out += "- Main/Master: " + markdown_inline(diff.default_branch_hash);
  if (!services::commit_diff::qa_is_newest(diff)) out += " (QA is not the latest version)";
  out += "\n";
  if (diff.production_ahead_by > 0) {
    out += "\n**" + services::commit_diff::rollback_text(diff.production_ahead_by) + ".**\n";
  }
  append_commits(out, diff.items, "###");
}

// A section per step under the default branch's commit, which the earliest environment
// should run.
void append_pipeline(std::string& out, const CommitDiff& diff) {
  out += "\n- Main/Master: " + markdown_inline(diff.default_branch_hash);
  if (!services::commit_diff::qa_is_newest(diff)) {
    // front() needs at least one environment, which format_markdown_report checks before it calls
    // this.
    out += " (" + markdown_inline(diff.environments.front().name) + " is not the latest version)";
  }
  out += "\n";
  for (std::size_t step = 0; step < services::commit_diff::step_count(diff); ++step) {
    const auto view = services::commit_diff::step_of(diff, step);
    // Escaped once for the heading, the bullets and the rollback sentence, whose text goes out
    // below without further escaping.
    const std::string from = markdown_inline(view.from);
    const std::string to = markdown_inline(view.to);
    out.append("\n### Commits in ").append(from).append(" not released in ").append(to);
    out += "\n";
    append_incomplete(out, view.incomplete_range);
    out.append("\n- ").append(from).append(": ").append(markdown_inline(view.from_version));
    out.append("\n- ").append(to).append(": ").append(markdown_inline(view.to_version));
    out += "\n";
    if (view.to_ahead_by > 0) {
      out += "\n**" + services::commit_diff::rollback_text(view.to_ahead_by, from, to) + ".**\n";
    }
    append_commits(out, view.items, "####");
  }
}

// GFM renderers link "http://…", "ftp://…" and "www.…" wherever they stand; a backslash
// before the colon or the dot is enough to keep them text.
bool starts_bare_link(std::string_view word, std::size_t at) {
  if (word[at] == ':') return word.substr(at + 1).starts_with("//");
  return word[at] == '.' && at >= 3 && equals_ignoring_case(word.substr(at - 3, 3), "www");
}

void append_escaped(std::string& out, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (kMarkdownSpecial.find(word[i]) != std::string_view::npos || starts_bare_link(word, i)) {
      out.push_back('\\');
    }
    out.push_back(word[i]);
  }
}

// E-mail addresses are linked (and @names mention people) even with every character escaped,
// so such a word goes in a code span, whose fence outruns any backticks it holds.
void append_code_span(std::string& out, std::string_view word) {
  std::size_t longest_run = 0;
  std::size_t run = 0;
  for (const char c : word) {
    // Counts neighbouring backticks and starts again at any other character: "a``b`@c" has runs of
    // 2 and 1, so its fence is three backticks long.
    run = c == '`' ? run + 1 : 0;
    longest_run = std::max(longest_run, run);
  }
  const std::string fence(longest_run + 1, '`');
  // A backtick at either end would merge with the fence. Markdown drops one space from each side
  // of a code span when both are there, so the padding is added to both ends and does not show.
  const bool padded = word.starts_with('`') || word.ends_with('`');
  out += fence;
  if (padded) out += ' ';
  out += word;
  if (padded) out += ' ';
  out += fence;
}

// What would open a block at the start of a line (a list item, a thematic break, indented
// code) gets its marker escaped. `#`, `>`, `*`, `_`, `<` and fences are escaped everywhere.
void escape_line_start(std::string& text) {
  if (text.empty()) return;
  // Markdown ignores a backslash before a space, so the space becomes a character reference
  // instead. Replacing the first is enough, since the line then no longer begins with a blank.
  if (text.front() == ' ') {
    text.replace(0, 1, "&#32;");
    return;
  }
  if (text.front() == '-' || text.front() == '+' || text.front() == '=') {
    text.insert(0, 1, '\\');
    return;
  }
  const auto digits = static_cast<std::size_t>(
      std::find_if_not(text.begin(), text.end(), is_ascii_digit) - text.begin());
  // The backslash goes before the dot or bracket, because a digit cannot be escaped: "12. x"
  // becomes "12\. x". "2024 plan" stays as it is, and the size check covers text that is digits to
  // its end.
  if (digits > 0 && digits < text.size() && (text[digits] == '.' || text[digits] == ')')) {
    text.insert(digits, 1, '\\');
  }
}

}  // namespace

// Reads the title from the left: letters, an optional scope in brackets, an optional `!`, then a
// colon that must be there. "feat(ui)!: x" leaves "(ui)!: x", then "!: x", then ": x", and is a
// feature. "fixture: x" is Other because the whole word is compared, and "fix (ui): x" because of
// the space.
ReleaseNoteGroup release_note_group(std::string_view title) {
  std::size_t type_end = 0;
  while (type_end < title.size() && is_ascii_letter(title[type_end])) ++type_end;
  const std::string_view type = title.substr(0, type_end);
  std::string_view rest = title.substr(type_end);
  if (rest.starts_with('(')) {
    const std::size_t close = rest.find(')');
    // A scope that is never closed has no end to skip to, so the title has no valid type.
    if (close == std::string_view::npos) return ReleaseNoteGroup::Other;
    rest.remove_prefix(close + 1);
  }
  if (rest.starts_with('!')) rest.remove_prefix(1);
  if (!rest.starts_with(':')) return ReleaseNoteGroup::Other;
  if (equals_ignoring_case(type, "feat")) return ReleaseNoteGroup::Features;
  if (equals_ignoring_case(type, "fix")) return ReleaseNoteGroup::Fixes;
  return ReleaseNoteGroup::Other;
}

std::string markdown_inline(std::string_view text) {
  const std::string visible = tui::visible_text(text);
  std::string out;
  std::string_view rest = visible;
  while (!rest.empty()) {
    // find gives npos for the last word, which min turns into the rest of the text. Two spaces in
    // a row give an empty word between them, so the spacing is kept.
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    if (word.find('@') != std::string_view::npos) {
      // Backslashes show literally inside a code span, so this word must not go through
      // append_escaped as well.
      append_code_span(out, word);
    } else {
      append_escaped(out, word);
    }
    if (end < rest.size()) out.push_back(' ');
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  // Runs last, as append_escaped would escape the & of the reference it may put in.
  escape_line_start(out);
  return out;
}

std::string format_markdown_report(std::span<const ReportEntry> entries) {
  std::string out;
  for (const ReportEntry& entry : entries) {
    // Testing the output puts a blank line between sections but none before the first.
    if (!out.empty()) out += "\n";
    out += "## " + markdown_inline(entry.name) + "\n";
    if (entry.result && entry.result->environments.empty()) {
      append_diff(out, *entry.result);
    } else if (entry.result) {
      append_pipeline(out, *entry.result);
    } else {
      out += "\nError: ";
      const auto& error = entry.result.error();
      out += services::commit_diff::commit_diff_error_message(error);
      // The reason holds host text: a host's message, a moved repository's new address.
      if (error.reason) out += " \u2014 " + markdown_inline(error.reason->line());
      out += "\n";
    }
  }
  return out;
}

}  // namespace verdrift::cli
