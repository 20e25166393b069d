#pragma once

namespace verdrift::fake_host {

// The HTTP server library hands its handlers no socket; these find the accepted socket
// of a connection by its ports and shut it down, so that a route can drop a connection
// without answering and the host can stop without waiting for idle kept-alive ones.
// The socket itself stays open until the library closes it.
void shut_down_connection(int local_port, int remote_port);
void shut_down_all_connections(int local_port);

}  // namespace verdrift::fake_host
