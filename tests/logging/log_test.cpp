/*
 * Checks what ends up in a log line when text from outside is put into it, and how the log file is
 * opened. Both excerpt and visible_line replace control characters with pictures and invalid bytes
 * with U+FFFD, then cut between characters. A cut excerpt also states the full size, while
 * visible_line adds just an ellipsis. The message helper with_error puts such an excerpt between
 * quotes and escapes it.
 */
#include "logging/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "logging/excerpt.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::logging {
namespace {

TEST(Logging, RecordsCarryTargetAndLevelAndDropDebug) {
  testing::LogCapture capture;
  VERDRIFT_LOG_ERROR("client::gitlab", "{}", with_error("Failure", "boom"));
  // Sent to the same logger as the error above, so its level is what keeps it out; the count of
  // one below shows that it is gone.
  SPDLOG_LOGGER_DEBUG(logger("client::gitlab"), "dropped");
  const auto records = capture.records();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].level, spdlog::level::err);
  EXPECT_EQ(records[0].target, "client::gitlab");
  EXPECT_EQ(records[0].message, "Failure error=\"boom\"");
}

TEST(Logging, ErrorFieldIsAnExcerptOnOneLine) {
  // The quote and the backslash each gain a backslash, the newline and the escape byte become
  // pictures, and the harmless rest of the sequence, [2J, stays as text.
  EXPECT_EQ(with_error("m", "a\"b\\c\nd\x1b[2J"), "m error=\"a\\\"b\\\\c␊d␛[2J\"");
  // The 60 spare bytes leave room for the message, the field name, the quotes and the note about
  // the cut.
  EXPECT_LT(with_error("m", std::string(90'000, 'x')).size(), kExcerptBytes + 60);
}

TEST(Logging, ALogFileLinkIsRefusedAndWhatItPointsToIsKept) {
  verdrift::testing::TempDir dir;
  const auto precious = dir.path() / "precious";
  verdrift::testing::write_text(precious, "keep me");
  std::filesystem::create_symlink(precious, dir.path() / "verdrift.log");

  std::string cause;
  const auto installed = install_file_sink(dir.path() / "verdrift.log", &cause);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), InstallError::CannotCreateFile);
  // The error code alone could stand for other failures to create the file, so the cause text has
  // to name the link.
  EXPECT_NE(cause.find("symbolic links"), std::string::npos) << cause;
  EXPECT_EQ(verdrift::testing::read_text(precious), "keep me");
}

TEST(Logging, ExcerptsOfOutsideTextAreCutBetweenCharacters) {
  EXPECT_EQ(excerpt("short"), "short");
  const std::string exact(kExcerptBytes, 'x');
  EXPECT_EQ(excerpt(exact), exact);
  // Two-byte characters put the cap inside one; it is left out whole.
  std::string accents;
  while (accents.size() < kExcerptBytes + 1) accents += "é";
  // The leading one-byte letter moves each two-byte character to an odd offset. With an even cap,
  // the last one would start at cap - 1 and end one byte past it, so cap - 1 bytes are kept.
  const std::string cut = excerpt("a" + accents);
  EXPECT_EQ(cut.substr(0, kExcerptBytes - 1), ("a" + accents).substr(0, kExcerptBytes - 1));
  // The size in the note counts the original bytes, the leading letter included, not what was
  // kept.
  EXPECT_EQ(cut.substr(kExcerptBytes - 1),
            "… (cut, " + std::to_string(accents.size() + 1) + " bytes in all)");
  EXPECT_LT(excerpt(std::string(2'000'000, '7')).size(), kExcerptBytes + 40);
  // Bytes that are no UTF-8 at all are cut at the cap, not before it.
  EXPECT_EQ(excerpt(std::string(1000, '\x80')).substr(0, 3), "\uFFFD");
}

// Reading the log with `cat` must not set the terminal's title, clear it or move the cursor.
TEST(Logging, ExcerptsShowControlCharactersAsPictures) {
  // The split literal is needed because a hex escape takes in all hex digits that follow, and the
  // 2 would become part of \x9b. The explicit length 7 carries the text past its NUL, where a
  // plain C string would end.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"title \x1b]0;owned\x07 set", "title ␛]0;owned␇ set"},
      {"tab\tline\r\nnul", "tab␉line␍␊nul"},
      {std::string("nul\0end", 7), "nul␀end"},
      {"del\x7f", "del␡"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \uFFFD2J"},
      {"not utf-8 \xff\xc3", "not utf-8 \uFFFD\uFFFD"},
      {"kept: é ✓ 日本", "kept: é ✓ 日本"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(excerpt(text), shown) << text;
  // A picture takes more bytes than the control character it replaces, yet the note must still
  // give the input's own size, cap + 4.
  const std::string cut = excerpt(std::string(kExcerptBytes, '\x1b') + "tail");
  EXPECT_EQ(cut.find('\x1b'), std::string::npos);
  EXPECT_NE(cut.find("(cut, " + std::to_string(kExcerptBytes + 4) + " bytes in all)"),
            std::string::npos);
}

TEST(Logging, VisibleLinesShowControlsAndCutBetweenCharacters) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text, é and ⚠️", "plain text, é and ⚠️"},
      {"a\nb\r\tc", "a␊b␍␉c"},
      {"\x1b[2J\x7f", "␛[2J␡"},
      {"C1 \xC2\x9B and bad \xFF\xC3", "C1 \uFFFD and bad \uFFFD\uFFFD"},
      {std::string("nul\0end", 7), "nul␀end"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(visible_line(text, 100), shown) << text;
  // A text of exactly the cap gets no ellipsis; at seven bytes, six are kept and the ellipsis
  // comes on top of them.
  EXPECT_EQ(visible_line("abcdef", 6), "abcdef");
  EXPECT_EQ(visible_line("abcdefg", 6), "abcdef…");
  EXPECT_EQ(visible_line("abcdeé", 6), "abcde…");  // é would end past the cap
}

}  // namespace
}  // namespace verdrift::logging
