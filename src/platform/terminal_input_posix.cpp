#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/terminal_input.hpp"

namespace verdrift::platform {

namespace {

// Waits on the terminal and on a pipe of its own, whose write end interrupt() uses: an idle
// program then sleeps in one wait instead of waking on every tick.
class FdInput final : public InputSource {
 public:
  explicit FdInput(int fd) : fd_(fd) {
    if (::pipe2(wake_.data(), O_CLOEXEC | O_NONBLOCK) != 0) wake_ = {-1, -1};
  }
  ~FdInput() override {
    for (const int end : wake_) {
      if (end >= 0) ::close(end);
    }
  }
  FdInput(const FdInput&) = delete;
  FdInput& operator=(const FdInput&) = delete;

  tl::expected<bool, std::string> wait(std::chrono::milliseconds timeout) override {
    std::array<pollfd, 2> fds{pollfd{fd_, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0}};
    // Without a pipe nothing could end an endless wait: fall back to short ones.
    const bool endless = timeout == kNoTimeout && wake_[0] >= 0;
    const int wait_ms =
        endless ? -1 : static_cast<int>(std::min<long long>(timeout.count(), kFallbackWaitMs));
    const int result = ::poll(fds.data(), wake_[0] >= 0 ? 2 : 1, wait_ms);
    if (result < 0) {
      if (errno == EINTR) return false;  // a signal (such as a resize) is not an input error
      return tl::unexpected(std::string(std::strerror(errno)));
    }
    if (fds[1].revents != 0) return false;  // interrupted: stays readable for later waits
    // Hang-up and errors count as readable: read() then reports what happened.
    return fds[0].revents != 0;
  }

  void interrupt() override {
    if (wake_[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
  }

  tl::expected<std::string, std::string> read() override {
    char chunk[1024];
    while (true) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) return std::string(chunk, static_cast<std::size_t>(n));
      if (n == 0) return tl::unexpected(std::string("end of input"));
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return std::string();
      return tl::unexpected(std::string(std::strerror(errno)));
    }
  }

 private:
  static constexpr long long kFallbackWaitMs = 16;
  int fd_;
  std::array<int, 2> wake_{-1, -1};
};

}  // namespace

std::unique_ptr<InputSource> make_terminal_input() {
  return std::make_unique<FdInput>(STDIN_FILENO);
}

}  // namespace verdrift::platform
