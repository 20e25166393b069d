/*
 * Asks the user a yes/no question on the terminal and shows a download as one line redrawn in
 * place. Output goes to standard error, and whether the streams are terminals is found out once,
 * at construction. progress() remembers that a line is open and which step it shows;
 * progress_done() closes it, so it has to follow the last progress() call before other text is
 * written.
 */
#include "self_update/update_console.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>

#include "platform/console.hpp"

namespace verdrift::self_update {

namespace {

constexpr std::size_t kBarWidth = 20;
constexpr double kMebibyte = 1024.0 * 1024.0;
// Without a known size the line is redrawn once per this many bytes.
constexpr std::size_t kUnknownSizeStep = std::size_t{256} * 1024;

class TerminalConsole : public UpdateConsole {
 public:
  TerminalConsole()
      : input_is_terminal_(platform::is_terminal(platform::StandardStream::Input)),
        error_is_terminal_(platform::is_terminal(platform::StandardStream::Error)) {}

  bool can_ask() const override { return input_is_terminal_ && error_is_terminal_; }

  bool confirm(std::string_view question) override {
    if (!can_ask()) return false;
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s [y/N] ", static_cast<int>(question.size()), question.data());
    std::fflush(stderr);
    std::string answer;
    // End of input counts as a no.
    if (!std::getline(std::cin, answer)) return false;
    return is_yes(answer);
  }

  void progress(std::string_view file, std::size_t received, std::size_t expected) override {
    if (!error_is_terminal_) return;
    // Redraw only when what the line shows changes.
    const std::size_t step = expected > 0 ? received * 100 / expected : received / kUnknownSizeStep;
    // drawing_ is needed beside the step: last_step_ starts at 0 and keeps its value between
    // downloads, so a first call at the same step would otherwise draw nothing. Of 1000 bytes, 500
    // and 505 are both step 50, and the second is skipped.
    if (drawing_ && step == last_step_) return;
    drawing_ = true;
    last_step_ = step;
    const std::string line = progress_line(file, received, expected);
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
  }

  void progress_done() override {
    // A download that drew nothing gets no blank line. Clearing the flag makes the next download
    // draw on its first call.
    if (!drawing_) return;
    drawing_ = false;
    std::fputs("\n", stderr);
    std::fflush(stderr);
  }

 private:
  bool input_is_terminal_;
  bool error_is_terminal_;
  bool drawing_ = false;
  std::size_t last_step_ = 0;
};

}  // namespace

std::unique_ptr<UpdateConsole> make_terminal_console() {
  return std::make_unique<TerminalConsole>();
}

std::string progress_line(std::string_view file, std::size_t received, std::size_t expected) {
  const double received_mib = static_cast<double>(received) / kMebibyte;
  // This return also keeps the divisions below from dividing by zero.
  if (expected == 0) return fmt::format("{} {:.1f} MiB", file, received_mib);
  // The cap keeps filled at or below kBarWidth; otherwise the unsigned kBarWidth - filled could
  // wrap around to a huge length. 3 of 4 bytes fill 15 of the 20 cells.
  const std::size_t shown = std::min(received, expected);
  const std::size_t filled = shown * kBarWidth / expected;
  return fmt::format("{} [{}{}] {:3}%  {:.1f}/{:.1f} MiB", file, std::string(filled, '#'),
                     std::string(kBarWidth - filled, '.'), shown * 100 / expected, received_mib,
                     static_cast<double>(expected) / kMebibyte);
}

bool is_yes(std::string_view answer) {
  // std::isspace is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast.
  const auto not_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; };
  const auto begin = std::find_if(answer.begin(), answer.end(), not_space);
  const auto end = std::find_if(answer.rbegin(), answer.rend(), not_space).base();
  // With nothing but white space, begin is at the end and end at the start, so this must return
  // before a string is built from the reversed range.
  if (begin >= end) return false;
  std::string word(begin, end);
  std::transform(word.begin(), word.end(), word.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return word == "y" || word == "yes";
}

}  // namespace verdrift::self_update
