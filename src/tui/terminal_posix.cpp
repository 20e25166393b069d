#include "tui/terminal_posix.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>

#include "tui/terminal_replies.hpp"

namespace verdrift::tui {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
constexpr std::chrono::milliseconds kReplyWait{100};

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l";
// Style reset, synchronized output off (in case a crash cut a frame in half; terminals
// ignore modes they do not know), cursor shown, alternate screen left.
constexpr std::string_view kLeave = "\x1b[0m\x1b[?2026l\x1b[?25h\x1b[?1049l";

// What the crash path needs, saved at take-over. Plain data and a lock-free flag, because
// a signal handler may read them at any moment.
struct SavedTerminal {
  termios original{};
  std::atomic<bool> active{false};
};
SavedTerminal g_saved;  // one terminal per process; the crash path can reach nothing else
static_assert(std::atomic<bool>::is_always_lock_free);

bool write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

termios raw_mode(termios settings) {
  settings.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Collects the answers to kTakeOverQueries until the last one arrives or the wait is over.
TerminalReplies read_replies() {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
  while (true) {
    const TerminalReplies replies = parse_terminal_replies(received);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (replies.complete || left.count() <= 0) return replies;
    pollfd input{kInput, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return replies;
    char chunk[256];
    const ssize_t n = ::read(kInput, chunk, sizeof chunk);
    if (n <= 0) return replies;
    received.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<Size> terminal_size() {
  winsize ws{};
  if (::ioctl(kOutput, TIOCGWINSZ, &ws) != 0 && ::ioctl(kInput, TIOCGWINSZ, &ws) != 0) {
    return std::nullopt;
  }
  if (ws.ws_col == 0 && ws.ws_row == 0) return std::nullopt;
  return Size{ws.ws_col, ws.ws_row};
}

void emergency_restore() noexcept {
  if (!g_saved.active.exchange(false)) return;
  ::tcsetattr(kInput, TCSANOW, &g_saved.original);
  (void)write_all(kOutput, kLeave);
}

tl::expected<std::unique_ptr<PosixTerminal>, TerminalError> PosixTerminal::take_over(
    ColorMode color_mode) {
  if (g_saved.active.load()) throw std::logic_error("the terminal is already taken over");
  if (::isatty(kInput) == 0 || ::isatty(kOutput) == 0)
    return tl::unexpected(TerminalError::NotATerminal);
  termios original{};
  if (::tcgetattr(kInput, &original) != 0) return tl::unexpected(TerminalError::NotATerminal);
  const termios raw = raw_mode(original);
  if (::tcsetattr(kInput, TCSAFLUSH, &raw) != 0)
    return tl::unexpected(TerminalError::RawModeFailed);
  g_saved.original = original;
  g_saved.active.store(true);

  TerminalOptions options;
  options.color_mode = color_mode;
  std::unique_ptr<PosixTerminal> terminal(new PosixTerminal(options));
  if (!write_all(kOutput, std::string(kEnter) + std::string(kTakeOverQueries))) {
    (void)terminal->restore();
    return tl::unexpected(TerminalError::WriteFailed);
  }
  terminal->options_.synchronized_output = read_replies().synchronized_output.value_or(false);
  return terminal;
}

PosixTerminal::~PosixTerminal() { (void)restore(); }

bool PosixTerminal::write(std::string_view bytes) { return write_all(kOutput, bytes); }

tl::expected<void, TerminalError> PosixTerminal::restore() {
  if (restored_) return {};
  restored_ = true;
  // Someone may have used the crash path already; then there is nothing left to do.
  if (!g_saved.active.exchange(false)) return {};
  const bool settings = ::tcsetattr(kInput, TCSADRAIN, &g_saved.original) == 0;
  const bool screen = write_all(kOutput, kLeave);
  if (!settings || !screen) return tl::unexpected(TerminalError::RestoreFailed);
  return {};
}

}  // namespace verdrift::tui
