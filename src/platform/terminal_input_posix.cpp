#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/terminal_input.hpp"

namespace verdrift::platform {

namespace {

// The write end of the pipe that turns SIGWINCH into something poll() sees.
std::atomic<int> resize_pipe_write{-1};

extern "C" void note_resize(int /*signal*/) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(resize_pipe_write.load(), &byte, 1);
  errno = saved;
}

void close_pipe(std::array<int, 2>& ends) {
  for (int& end : ends) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

// Waits on the terminal, on a pipe of its own whose write end interrupt() uses, and on a pipe
// the resize signal writes to: an idle program sleeps in one wait, and a resize still wakes it.
class FdInput final : public InputSource {
 public:
  explicit FdInput(int fd) : fd_(fd) {
    if (::pipe2(wake_.data(), O_CLOEXEC | O_NONBLOCK) != 0) wake_ = {-1, -1};
    watch_resizes();
  }
  ~FdInput() override {
    if (resize_[1] >= 0) {
      ::sigaction(SIGWINCH, &previous_action_, nullptr);
      resize_pipe_write.store(-1);
    }
    close_pipe(resize_);
    close_pipe(wake_);
  }
  FdInput(const FdInput&) = delete;
  FdInput& operator=(const FdInput&) = delete;

  tl::expected<Wake, std::string> wait(std::chrono::milliseconds timeout) override {
    std::array<pollfd, 3> fds{pollfd{fd_, POLLIN, 0}, pollfd{wake_[0], POLLIN, 0},
                              pollfd{resize_[0], POLLIN, 0}};
    // Without a pipe nothing could end an endless wait: fall back to short ones.
    const bool endless = timeout == kNoTimeout && wake_[0] >= 0;
    const int wait_ms =
        endless ? -1 : static_cast<int>(std::min<long long>(timeout.count(), kFallbackWaitMs));
    // poll() skips negative descriptors, so a missing pipe costs nothing.
    const int result = ::poll(fds.data(), fds.size(), wait_ms);
    if (result < 0) {
      if (errno == EINTR) return Wake::Quiet;  // a signal is not an input error
      return tl::unexpected(std::string(std::strerror(errno)));
    }
    if (fds[1].revents != 0) return Wake::Quiet;  // interrupted: stays readable for later waits
    if (fds[2].revents != 0) {
      drain(resize_[0]);  // several resizes before this wake make one redraw
      return Wake::Resize;
    }
    // Hang-up and errors count as readable: read() then reports what happened.
    return fds[0].revents != 0 ? Wake::Input : Wake::Quiet;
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

  // One input source at a time owns the signal; a second one simply gets no resizes.
  void watch_resizes() {
    if (resize_pipe_write.load() >= 0) return;
    if (::pipe2(resize_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
      resize_ = {-1, -1};
      return;
    }
    resize_pipe_write.store(resize_[1]);
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGWINCH, &action, &previous_action_) != 0) {
      resize_pipe_write.store(-1);
      close_pipe(resize_);
    }
  }

  static void drain(int fd) {
    std::array<char, 64> bytes{};
    while (::read(fd, bytes.data(), bytes.size()) > 0) {
    }
  }

  int fd_;
  std::array<int, 2> wake_{-1, -1};
  std::array<int, 2> resize_{-1, -1};
  struct sigaction previous_action_ {};
};

}  // namespace

std::unique_ptr<InputSource> make_terminal_input() {
  return std::make_unique<FdInput>(STDIN_FILENO);
}

}  // namespace verdrift::platform
