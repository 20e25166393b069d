/*
 * Starts the built fake host as a child process and checks it from outside: the port it prints, an
 * answer over HTTP, its record file and its exit status. The child's output comes through a pipe,
 * and the record is read only after the child has ended.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "net/http_client.hpp"
#include "support/temp_dir.hpp"

// POSIX leaves this declaration to the program. It hands the test's own environment to the child.
extern char** environ;

namespace verdrift::fake_host {
namespace {

const std::filesystem::path kExecutable =
    std::filesystem::path(VERDRIFT_BINARY).parent_path() / "tools" / "verdrift-fake-host";
const std::filesystem::path kVersions = std::filesystem::path(VERDRIFT_SOURCE_DIR) / "tests" /
                                        "fixtures" / "scenarios" / "versions.json";

TEST(FakeHostExecutable, PrintsItsPortServesAndRecordsUntilTerminated) {
  // A build without this tool skips the test rather than failing it.
  if (!std::filesystem::exists(kExecutable)) GTEST_SKIP() << "not built: " << kExecutable;
  testing::TempDir dir;
  const std::string record = (dir.path() / "requests.jsonl").string();
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string program = kExecutable.string();
  const std::string scenario = kVersions.string();
  std::string flag = "--record";
  std::string record_arg = record;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(scenario.c_str()),
                  flag.data(), record_arg.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
  // The parent's write end is closed next, so that fgets sees the end of the output if the child
  // dies without printing.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  FILE* output = ::fdopen(out[0], "r");
  char line[32] = {};
  const bool got_port = std::fgets(line, sizeof line, output) != nullptr;
  // Port 0 skips the request but still reaches the kill and the wait, and is reported afterwards.
  const int port = got_port ? std::atoi(line) : 0;
  if (port > 0) {
    const auto result = net::HttpClient().get(
        {"http://127.0.0.1:" + std::to_string(port) + "/moved/version", {{"env", "qa"}}, {}, 3});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(nlohmann::json::parse(result->body).at("version"), "c3d4e5f6");
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fclose(output);

  ASSERT_GT(port, 0);
  // A child simply killed by SIGTERM would fail here; it must catch the signal and exit with 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string recorded = testing::read_text(record);
  const auto first = nlohmann::json::parse(recorded.substr(0, recorded.find('\n')));
  EXPECT_EQ(first.at("path"), "/moved/version");
  EXPECT_EQ(first.at("query"), nlohmann::json::parse(R"([["env", "qa"]])"));
  // The single get left a second path in the record, so the client was sent on from
  // /moved/version.
  EXPECT_NE(recorded.find("/billing/qa/version"), std::string::npos);
}

}  // namespace
}  // namespace verdrift::fake_host
