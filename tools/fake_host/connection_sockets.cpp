/*
 * Goes through the process's own descriptors, picks those with the given local port and a
 * connected peer, and shuts them down in both directions. No state is kept between calls: the
 * descriptor list is taken anew each time, and an entry that has closed since then fails its
 * lookup and is skipped.
 */
#include "fake_host/connection_sockets.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace verdrift::fake_host {

namespace {

constexpr int kFallbackFdLimit = 4096;

std::vector<int> open_descriptors() {
  std::vector<int> fds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    try {
      fds.push_back(std::stoi(entry.path().filename().string()));
    } catch (const std::exception&) {
      // not a descriptor entry
    }
  }
  // Without a usable listing, try each number below the limit; numbers that are not open sockets
  // drop out at getsockname.
  if (error || fds.empty()) {
    for (int fd = 0; fd < kFallbackFdLimit; ++fd) fds.push_back(fd);
  }
  return fds;
}

int port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// Accepted sockets on `local_port`; with `remote_port` >= 0, only that connection.
void shut_down_matching(int local_port, int remote_port) {
  for (int fd : open_descriptors()) {
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t local_size = sizeof(local);
    socklen_t peer_size = sizeof(peer);
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0) continue;
    if (port_of(local) != local_port) continue;
    // The listening socket shares the local port but has no peer, so it fails here and is left
    // alone.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) != 0) continue;
    if (remote_port >= 0 && port_of(peer) != remote_port) continue;
    shutdown(fd, SHUT_RDWR);
  }
}

}  // namespace

void shut_down_connection(int local_port, int remote_port) {
  // A negative port would mean every connection to shut_down_matching.
  if (remote_port < 0) return;
  shut_down_matching(local_port, remote_port);
}

void shut_down_all_connections(int local_port) { shut_down_matching(local_port, -1); }

}  // namespace verdrift::fake_host
