#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace verdrift::self_update {

// What the updater shows and asks on the console, before the interface takes it over.
class UpdateConsole {
 public:
  virtual ~UpdateConsole() = default;

  // Whether a person can be asked at all.
  virtual bool can_ask() const = 0;
  // Puts the question; true only for a yes.
  virtual bool confirm(std::string_view question) = 0;
  // Download progress: bytes so far and the expected size (0 when unknown).
  virtual void progress(std::string_view file, std::size_t received, std::size_t expected) = 0;
  // The download ended, whether it succeeded or not.
  virtual void progress_done() = 0;
};

// The process's console: asks only when standard input and standard error are both
// terminals (a script or a service manager is never asked), and draws the progress bar on
// standard error only when it is a terminal.
std::unique_ptr<UpdateConsole> make_terminal_console();

// One line of the progress bar, such as
// "verdrift-0.2.0-x86_64-linux-gnu.tar.gz [##########..........]  50%  1.2/2.4 MiB".
std::string progress_line(std::string_view file, std::size_t received, std::size_t expected);

// "y" and "yes" in any case, white space around allowed.
bool is_yes(std::string_view answer);

}  // namespace verdrift::self_update
