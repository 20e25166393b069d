#ifndef _WIN32

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"

namespace verdrift::platform {

namespace {

using Clock = std::chrono::steady_clock;

std::string system_error(std::string_view what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  [[nodiscard]] int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

tl::expected<Pipe, std::string> make_pipe() {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return tl::unexpected(system_error("pipe", errno));
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// Blocks SIGPIPE on this thread while it writes to a child that may already have gone, and
// swallows the signal if one became pending.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGPIPE);
      const timespec zero{0, 0};
      sigtimedwait(&set, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t previous_{};
};

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Feeds the input and drains the output until both are done or the deadline passes.
bool exchange(Fd& input, Fd& output, std::string_view data, ChildRun& run,
              const ChildOptions& options, Clock::time_point deadline) {
  std::size_t written = 0;
  if (data.empty()) input.reset();
  while (input.get() >= 0 || output.get() >= 0) {
    std::array<pollfd, 2> fds{{{input.get(), POLLOUT, 0}, {output.get(), POLLIN, 0}}};
    const int wait = remaining_ms(deadline);
    if (wait == 0) return false;
    const int ready = ::poll(fds.data(), fds.size(), wait);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if (input.get() >= 0 && fds[0].revents != 0) {
      const ssize_t n = ::write(input.get(), data.data() + written, data.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) input.reset();  // the child closed it
      if (written == data.size()) input.reset();
    }
    if (output.get() >= 0 && fds[1].revents != 0) {
      std::array<char, 4096> buffer{};
      const ssize_t n = ::read(output.get(), buffer.data(), buffer.size());
      if (n > 0) {
        const std::size_t room =
            options.max_output - std::min(options.max_output, run.output.size());
        run.output.append(buffer.data(), std::min(static_cast<std::size_t>(n), room));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        output.reset();
      }
    }
  }
  return true;
}

// Waits for the child until the deadline; kills its process group after that, so that what the
// child started goes too.
tl::expected<int, std::string> reap(pid_t pid, Clock::time_point deadline) {
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
    if (done < 0 && errno != EINTR) return tl::unexpected(system_error("waitpid", errno));
    if (Clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return tl::unexpected(std::string("did not finish in time and was stopped"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The null-terminated array of pointers exec wants, into `storage`, which must outlive it.
std::vector<char*> pointers_to(std::vector<std::string>& storage) {
  std::vector<char*> pointers;
  pointers.reserve(storage.size() + 1);
  for (auto& item : storage) pointers.push_back(item.data());
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() { return &actions_; }
  void dup_to(int fd, int target) { posix_spawn_file_actions_adddup2(&actions_, fd, target); }
  void null_to(int target, int flags) {
    posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", flags, 0);
  }
  // Last: whatever descriptor this process holds open (API connections, the wake-up pipe,
  // descriptors a library opened without close-on-exec) stays out of the child.
  void close_all_but_standard_streams() {
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
  }

 private:
  posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
 public:
  SpawnAttributes() { posix_spawnattr_init(&attributes_); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t* get() { return &attributes_; }

  // A session of its own (no controlling terminal, out of our process group), every signal
  // unblocked and at its default action whatever this thread blocks or ignores.
  void detach() {
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    add_flags(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }

  // A process group of its own, led by the child, so that the child and whatever it starts
  // can be ended together.
  void own_process_group() {
    posix_spawnattr_setpgroup(&attributes_, 0);
    add_flags(POSIX_SPAWN_SETPGROUP);
  }

 private:
  void add_flags(int flags) {
    flags_ |= flags;
    posix_spawnattr_setflags(&attributes_, static_cast<short>(flags_));
  }

  posix_spawnattr_t attributes_{};
  int flags_ = 0;
};

std::string describe_exit(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "was ended by signal " + std::to_string(WTERMSIG(status));
}

// A waiter thread collects the exit status of a child that outlives the call, so that no
// zombie stays behind; simpler than a double fork, which posix_spawn cannot do without an
// intermediate program.
void reap_in_background(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until we exit, and costs nothing else.
  }
}

tl::expected<pid_t, std::string> spawn(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       SpawnActions& actions, SpawnAttributes& attributes) {
  actions.close_all_but_standard_streams();
  std::vector<std::string> argument_storage{program};
  argument_storage.insert(argument_storage.end(), arguments.begin(), arguments.end());
  auto argv = pointers_to(argument_storage);
  std::vector<std::string> environment_storage = environment_for_children();
  auto environment = pointers_to(environment_storage);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(),
                                 argv.data(), environment.data());
  if (failed != 0) return tl::unexpected(system_error("cannot start " + program, failed));
  return pid;
}

}  // namespace

tl::expected<ChildRun, std::string> run_child(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const ChildOptions& options) {
  auto input = make_pipe();
  if (!input) return tl::unexpected(input.error());
  Pipe output;
  if (options.capture_output) {
    auto made = make_pipe();
    if (!made) return tl::unexpected(made.error());
    output = std::move(*made);
  }
  SpawnActions actions;
  actions.dup_to(input->read.get(), STDIN_FILENO);
  if (options.capture_output) {
    actions.dup_to(output.write.get(), STDOUT_FILENO);
  } else {
    actions.null_to(STDOUT_FILENO, O_WRONLY);
  }
  actions.null_to(STDERR_FILENO, O_WRONLY);
  SpawnAttributes attributes;
  attributes.own_process_group();
  const auto deadline = Clock::now() + options.timeout;
  auto pid = spawn(program, arguments, actions, attributes);
  if (!pid) return tl::unexpected(pid.error());
  input->read.reset();
  output.write.reset();
  ::fcntl(input->write.get(), F_SETFL, O_NONBLOCK);

  ChildRun run;
  bool exchanged = false;
  {
    SigpipeBlock no_sigpipe;
    exchanged = exchange(input->write, output.read, options.input, run, options, deadline);
  }
  auto status = reap(*pid, exchanged ? deadline : Clock::now());
  if (!status) return tl::unexpected(program + " " + status.error());
  run.exit_status = *status;
  return run;
}

tl::expected<void, std::string> start_detached(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               std::chrono::milliseconds grace) {
  SpawnActions actions;
  actions.null_to(STDIN_FILENO, O_RDONLY);
  actions.null_to(STDOUT_FILENO, O_WRONLY);
  actions.null_to(STDERR_FILENO, O_WRONLY);
  SpawnAttributes attributes;
  attributes.detach();
  const auto spawned = spawn(program, arguments, actions, attributes);
  if (!spawned) return tl::unexpected(spawned.error());
  const pid_t pid = *spawned;

  const auto deadline = Clock::now() + grace;
  while (true) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
      return tl::unexpected(program + " " + describe_exit(status));
    }
    if (done < 0 && errno != EINTR) return tl::unexpected(system_error("waitpid", errno));
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reap_in_background(pid);
  return {};
}

std::optional<std::string> find_executable(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const auto path = read_env_var("PATH");
  if (!path) return std::nullopt;
  std::string_view rest = *path;
  while (true) {
    const auto colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // A relative entry (an empty one means the working folder) would run whatever file of
    // that name lies where the program happens to be started.
    if (dir.starts_with('/')) {
      std::string candidate = dir + "/" + std::string(name);
      struct stat info {};
      if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace verdrift::platform

#endif
