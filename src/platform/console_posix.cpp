/*
 * Tells whether standard input or standard error is a terminal, using isatty on its descriptor.
 */
#ifndef _WIN32

#include <unistd.h>

#include "platform/console.hpp"

namespace verdrift::platform {

bool is_terminal(StandardStream stream) {
  return ::isatty(stream == StandardStream::Input ? STDIN_FILENO : STDERR_FILENO) == 1;
}

}  // namespace verdrift::platform

#endif
