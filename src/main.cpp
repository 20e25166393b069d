#include <cstdio>
#include <string>

#include "logging/log.hpp"

int main() {
  std::string cause;
  if (!verdrift::logging::install_file_sink("verdrift.log", &cause)) {
    std::fprintf(stderr, "cannot create log file: %s\n", cause.c_str());
    return 1;
  }
  VERDRIFT_LOG_INFO("verdrift", "Verdrift started!");
  VERDRIFT_LOG_INFO("verdrift", "Verdrift closed successfully");
  return 0;
}
