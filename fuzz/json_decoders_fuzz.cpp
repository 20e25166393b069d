// Every decoder of a host's answer: the first byte picks one, the rest is the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/github/github_decode.hpp"
#include "client/gitlab/compare_commits_reader.hpp"
#include "client/gitlab/gitlab_decode.hpp"
#include "client/service_deployed_version/version_contract.hpp"

namespace {

using namespace verdrift::client;

template <class Decode>
void run(Decode decode, std::string_view body) {
  const auto decoded = decode(body);
  if (!decoded && decoded.error().empty()) __builtin_trap();  // a failure must say why
}

// A comparison read as it arrives, in pieces of 7 bytes, with a bound small enough for the
// inputs to pass it: it is read whole or fails with a reason, whatever the body, and when the
// whole body decodes too, both read the same commits.
void read_comparison(std::string_view body) {
  constexpr std::size_t kMaxKeptBytes = 512;
  gitlab::CompareCommitsReader reader(kMaxKeptBytes);
  for (std::size_t at = 0; at < body.size() && reader.feed(body.substr(at, 7)); at += 7) {
  }
  const auto read = reader.read(verdrift::net::HttpResponse{200, "", {}, "https://gitlab.test"});
  if (!read && !read.error().reason) __builtin_trap();
  const auto whole = gitlab::decode_commits(body);
  if (read && whole && !read->cut && read->commits.size() != whole->commits.size()) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 15) {
    case 0:
      run(gitlab::decode_groups, body);
      break;
    case 1:
      run(gitlab::decode_projects, body);
      break;
    case 2:
      run(gitlab::decode_project, body);
      break;
    case 3:
      run(gitlab::decode_branch, body);
      break;
    case 4:
      run(gitlab::decode_commits, body);
      break;
    case 5:
      run(github::decode_organizations, body);
      break;
    case 6:
      run(github::decode_projects, body);
      break;
    case 7:
      run(github::decode_project, body);
      break;
    case 8:
      run(github::decode_branch, body);
      break;
    case 9:
      run(github::decode_commits, body);
      break;
    case 10:
      run(gitlab::decode_commit, body);
      break;
    case 11:
      read_comparison(body);
      break;
    case 12:
      run(gitlab::decode_commit_details, body);
      break;
    case 13:
      run(github::decode_commit_details, body);
      break;
    default:
      run(service_deployed_version::decode_version, body);
      break;
  }
  return 0;
}
