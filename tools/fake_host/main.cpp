// verdrift-fake-host <scenario.json> [--tls <dir>] [--record <file>]
// Serves the scenario on 127.0.0.1, prints the port on the first line of standard output
// and serves until SIGINT or SIGTERM. --tls serves HTTPS with a self-signed certificate
// written to <dir> (cert.pem there is the CA to trust); --record appends every request to
// <file> as one JSON object per line.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fake_host/fake_host.hpp"
#include "fake_host/scenario.hpp"
#include "fake_host/tls_files.hpp"

namespace {

using verdrift::fake_host::RecordedRequest;

nlohmann::json to_json(const RecordedRequest& request) {
  return {{"method", request.method},       {"path", request.path},
          {"raw_query", request.raw_query}, {"query", request.query},
          {"headers", request.headers},     {"connection", request.connection}};
}

int usage() {
  std::cerr << "usage: verdrift-fake-host <scenario.json> [--tls <dir>] [--record <file>]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::optional<std::string> tls_dir;
  std::optional<std::string> record_file;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return usage();
    if (flag == "--tls") {
      tls_dir = argv[++i];
    } else if (flag == "--record") {
      record_file = argv[++i];
    } else {
      return usage();
    }
  }

  auto scenario = verdrift::fake_host::load_scenario(argv[1]);
  if (!scenario) {
    std::cerr << scenario.error() << '\n';
    return 1;
  }
  std::optional<verdrift::fake_host::TlsFiles> tls;
  if (tls_dir) {
    auto files = verdrift::fake_host::make_self_signed_cert(*tls_dir);
    if (!files) {
      std::cerr << files.error() << '\n';
      return 1;
    }
    tls = *files;
  }

  // Block the stop signals before any thread starts, then wait for one of them here.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::mutex record_mutex;
  std::ofstream record;
  if (record_file) record.open(*record_file, std::ios::app);
  verdrift::fake_host::FakeHost::RequestObserver observer;
  if (record.is_open()) {
    observer = [&](const RecordedRequest& request) {
      std::scoped_lock lock(record_mutex);
      record << to_json(request).dump() << '\n' << std::flush;
    };
  }

  try {
    verdrift::fake_host::FakeHost host(std::move(*scenario), tls, observer);
    std::cout << host.port() << std::endl;
    int received = 0;
    sigwait(&stop_signals, &received);
    host.stop();
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
