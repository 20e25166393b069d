#include "platform/terminal_input.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace verdrift::platform {

namespace {

class FdInput final : public InputSource {
 public:
  explicit FdInput(int fd) : fd_(fd) {}

  tl::expected<bool, std::string> wait(std::chrono::milliseconds timeout) override {
    pollfd pfd{fd_, POLLIN, 0};
    const int result = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
    if (result < 0) {
      if (errno == EINTR) return false;  // a signal (such as a resize) is not an input error
      return tl::unexpected(std::string(std::strerror(errno)));
    }
    // Hang-up and errors count as readable: read() then reports what happened.
    return result > 0;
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
  int fd_;
};

}  // namespace

std::unique_ptr<InputSource> make_terminal_input() {
  return std::make_unique<FdInput>(STDIN_FILENO);
}

}  // namespace verdrift::platform
