/*
 * Runs the services file through its whole life in a temporary home folder: missing, written, read
 * back, damaged, blocked. Domain services are turned into a configuration by to_services_config,
 * stored by write_services_config, and read by retrieve_services_config or load_services, whose
 * results are compared with what went in. Failures are checked through the error value, the log
 * records and what is left on disk. The tests share lists of awkward texts, split into those that
 * must be quoted and those that may stay plain, and one of them relies on that order.
 */
#include "config/services_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/yaml_event_stream.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::config {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using verdrift::testing::LogCapture;
using verdrift::testing::read_text;
using verdrift::testing::ScopedEnv;
using verdrift::testing::TempDir;
using verdrift::testing::write_text;

// Values that a careless writer would let another reader take for a number, a boolean,
// null, a structure or a comment, or that change shape across lines.
const std::vector<std::string>& must_quote_texts() {
  // The text after the byte order mark is a separate literal because `b` is a hexadecimal digit
  // and would be drawn into the escape. The text with a NUL needs its length of 8, since a
  // conversion from a C string would stop after `nul`.
  static const std::vector<std::string> texts = {"true",
                                                 "123",
                                                 "0x1F",
                                                 "1e3",
                                                 "null",
                                                 "~",
                                                 "yes",
                                                 "No",
                                                 "on",
                                                 "OFF",
                                                 "y",
                                                 "- item",
                                                 "a: b",
                                                 "#tag",
                                                 " padded ",
                                                 "multi\nline\n",
                                                 "crlf\r\nline",
                                                 "",
                                                 "010",
                                                 "1:20",
                                                 "2001-12-14",
                                                 ".inf",
                                                 "-.5",
                                                 "+1",
                                                 "---",
                                                 "...",
                                                 "=",
                                                 "<<",
                                                 "'single'",
                                                 "\"double\"",
                                                 "tab\there",
                                                 "ends:",
                                                 "a #b",
                                                 "{flow}",
                                                 "[x]",
                                                 "*alias",
                                                 "&anchor",
                                                 "!tag",
                                                 "%x",
                                                 "@x",
                                                 "`x",
                                                 "|",
                                                 ">",
                                                 "?",
                                                 ",",
                                                 "ctl\x01\x1F",
                                                 "del\x7F",
                                                 "nel\xC2\x85",
                                                 "ls\xE2\x80\xA8ps\xE2\x80\xA9",
                                                 "\xEF\xBB\xBF"
                                                 "bom",
                                                 "nbsp\xC2\xA0",
                                                 "nonchar\xEF\xBF\xBE",
                                                 std::string("nul\0byte", 8)};
  return texts;
}

// Unusual but safe as plain scalars: written plain so the file stays easy to edit.
const std::vector<std::string>& plain_texts() {
  static const std::vector<std::string> texts = {
      "back\\slash",
      "Zürich ☕ 日本 😀",
      "o'brien",
      "a\"b",
      "a:b",
      "key#x",
      "https://qa.example.com/billing/version?x=1&y=2#frag"};
  return texts;
}

// Texts to be quoted come first and plain ones after them; the quoting test finds the border from
// the size of the first list.
std::vector<std::string> tricky_texts() {
  std::vector<std::string> texts = must_quote_texts();
  texts.insert(texts.end(), plain_texts().begin(), plain_texts().end());
  return texts;
}

// Puts every text into both name and URL fields. Even positions become GitLab services and odd
// ones GitHub, so `true` goes to GitLab with id 0 and `123` to GitHub.
std::vector<services::Service> tricky_services() {
  std::vector<services::Service> services;
  std::uint64_t id = 0;
  for (const auto& text : tricky_texts()) {
    if (id % 2 == 0) {
      services.push_back({text, "https://qa/" + text, text, services::GitlabRepository{text, id}});
    } else {
      services.push_back(
          {text, text, "https://prod", services::GithubRepository{text, text, text}});
    }
    ++id;
  }
  // The largest 64-bit id must survive the trip through text unchanged.
  services.push_back({"max", "q", "p", services::GitlabRepository{"u", UINT64_MAX}});
  return services;
}

void expect_same_services(const std::vector<services::Service>& actual,
                          const std::vector<services::Service>& expected) {
  // Ends only this helper, not the calling test, and keeps the indexing below in range.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(services::equals(actual[i], expected[i])) << i << ": " << expected[i].name;
    EXPECT_EQ(actual[i].qa_url, expected[i].qa_url) << i;
    EXPECT_EQ(actual[i].prod_url, expected[i].prod_url) << i;
  }
}

class ServiceConfigClientTest : public ::testing::Test {
 protected:
  // Not created by the fixture, so tests that place a file by hand make it first.
  fs::path folder() const { return home_.path() / ".verdrift"; }
  fs::path file() const { return folder() / "verdrift.yaml"; }

  // Must be declared before set_home_, whose initialiser uses its path; members are set up in this
  // order and destroyed in reverse.
  TempDir home_;
  ScopedEnv set_home_{"HOME", home_.path().c_str()};
};

TEST_F(ServiceConfigClientTest, NoFileMeansNoConfigurationAndNothingLogged) {
  LogCapture logs;
  const auto result = retrieve_services_config();
  ASSERT_TRUE(result);
  // Success with an empty optional tells a missing file from a file with an empty list.
  EXPECT_FALSE(result->has_value());
  // The read creates the folder even though it finds no file.
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_TRUE(logs.records().empty());

  const auto services = load_services();
  ASSERT_TRUE(services);
  EXPECT_TRUE(services->empty());
}

TEST_F(ServiceConfigClientTest, WhatIsWrittenReadsBackIdenticallyInOrder) {
  const auto services = tricky_services();
  ASSERT_TRUE(write_services_config(to_services_config(services)));

  const auto loaded = load_services();
  ASSERT_TRUE(loaded);
  expect_same_services(*loaded, services);

  // Empty lists too.
  ASSERT_TRUE(write_services_config({}));
  // The earlier entries must be gone, so a write replaces the file and does not add to it.
  EXPECT_TRUE(load_services().value().empty());
}

// Another reading of the same bytes: every tricky value is a quoted scalar, so any YAML
// reader takes it for text; ordinary values stay plain so the file remains easy to edit.
TEST_F(ServiceConfigClientTest, WrittenFileQuotesWhatOtherReadersWouldMisread) {
  std::vector<services::Service> services;
  for (const auto& text : tricky_texts()) {
    // The text goes into name and prod_url; the other values are ordinary and must stay plain.
    services.push_back({text, "https://qa/x", text, services::GitlabRepository{"https://gl", 1}});
  }
  ASSERT_TRUE(write_services_config(to_services_config(services)));
  const std::string text = read_text(file());

  // Every scalar in file order, with whether it stands plain. The writer's fixed layout gives
  // each GitLab entry 13 of them after the root key: name, qa_url, prod_url, repository and
  // its type, repository_url and project_id, each key followed by its value (but repository).
  struct Scalar {
    std::string value;
    bool plain;
  };
  std::vector<Scalar> scalars;
  YamlEventStream events(text);
  for (auto event = events.next(); event.kind != YamlEventKind::StreamEnd; event = events.next()) {
    if (event.kind == YamlEventKind::Scalar)
      scalars.push_back({std::string(event.value), event.plain});
  }
  // The loop stops on the end of the stream and does not look for errors itself.
  ASSERT_TRUE(events.error().empty()) << events.error();
  ASSERT_EQ(scalars.size(), 1 + 13 * services.size());
  const std::size_t quoted = must_quote_texts().size();
  for (std::size_t i = 0; i < services.size(); ++i) {
    // Counting from 0, entry 2 starts at scalar 27. Keys have even offsets up to 6; the repository
    // key has no scalar value, so from there keys are odd: 7, 9 and 11.
    const Scalar* entry = &scalars[1 + 13 * i];
    for (const std::size_t at : {1u, 5u}) {  // name and prod_url
      // True only past the texts that must be quoted; entry[at - 1] is the key before the value.
      EXPECT_EQ(entry[at].plain, i >= quoted)
          << entry[at - 1].value << ": [" << services[i].name << "]";
      EXPECT_EQ(entry[at].value, services[i].name);
    }
    // Checking two keys shows that the offsets still fit the layout.
    EXPECT_EQ(entry[2].value, "qa_url");
    EXPECT_TRUE(entry[3].plain);
    EXPECT_EQ(entry[11].value, "project_id");
    // A quoted id would be refused when read, as text instead of a number.
    EXPECT_TRUE(entry[12].plain);
  }
  EXPECT_THAT(text, HasSubstr("\n      project_id: 1\n"));
  EXPECT_THAT(text, ::testing::Not(StartsWith("---")));
}

// PyYAML reads YAML 1.1, where yes/no/on/off, sexagesimals and dates are not text; when
// it is installed, it must see exactly the names that were written.
TEST_F(ServiceConfigClientTest, AYaml11ReaderSeesTheSameTexts) {
  // The exit status is nonzero if either python3 or its yaml module is missing.
  if (std::system("python3 -c 'import yaml' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 with PyYAML is not installed";
  }
  std::vector<services::Service> services;
  for (const auto& text : tricky_texts()) {
    if (text.find('\0') != std::string::npos) continue;  // not printable as JSON by Python
    services.push_back({text, "q", "p", services::GitlabRepository{"u", 1}});
  }
  ASSERT_TRUE(write_services_config(to_services_config(services)));

  // The script stands in single quotes for the shell and uses only double quotes inside; the path
  // is quoted the same way, so it must not contain a single quote. json.dumps escapes non-ASCII
  // characters by default, which keeps the output independent of the locale.
  const std::string command =
      "python3 -c 'import json, sys, yaml; "
      "print(json.dumps([s[\"name\"] for s in yaml.safe_load(open(sys.argv[1], "
      "encoding=\"utf-8\"))[\"services\"]]))' '" +
      file().string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Also fails if Python stops on an exception: a name read as a date, such as an unquoted
  // 2001-12-14, cannot be dumped as JSON.
  ASSERT_EQ(::pclose(pipe), 0) << output;

  const auto names = nlohmann::json::parse(output);
  ASSERT_EQ(names.size(), services.size());
  for (std::size_t i = 0; i < services.size(); ++i) {
    EXPECT_TRUE(names[i].is_string()) << services[i].name << " read as " << names[i].dump();
    // get<std::string>() throws on other JSON types, so a name read as a boolean is reported above
    // and skipped here.
    if (names[i].is_string()) {
      EXPECT_EQ(names[i].get<std::string>(), services[i].name);
    }
  }
}

TEST_F(ServiceConfigClientTest, FailedReadsLogOnceAndLeaveTheFileUntouched) {
  struct Case {
    const char* label;
    std::string bytes;
    ServicesFileError error;
    std::string log_prefix;
    std::string cause;
  };
  const std::string reading = "Failure when reading services config: error=\"";
  const std::string parsing = "Failure when parsing services config: error=\"";
  const std::vector<Case> cases = {
      {"not utf-8", "services:\n  - name: \xFF\n", ServicesFileError::ReadingError, reading,
       "valid UTF-8"},
      {"not yaml", "services: [\n", ServicesFileError::ParsingError, parsing,
       "did not find expected node content at line 2, column 1"},
      {"a stray comma", ",", ServicesFileError::ParsingError, parsing, "line 1, column 1"},
      {"empty", "", ServicesFileError::ParsingError, parsing, "found 0"},
      {"missing prod_url",
       "services:\n  - {name: a, qa_url: q, repository: {type: gitlab, repository_url: u, "
       "project_id: 1}}\n",
       ServicesFileError::ParsingError, parsing, "missing key `prod_url`"},
      {"quoted id",
       "services:\n  - {name: a, qa_url: q, prod_url: p, repository: {type: gitlab, "
       "repository_url: u, project_id: '1'}}\n",
       ServicesFileError::ParsingError, parsing, "quoted text"},
      {"mixed case type",
       "services:\n  - {name: a, qa_url: q, prod_url: p, repository: {type: Github}}\n",
       ServicesFileError::ParsingError, parsing, "expected `gitlab` or `github`"},
  };
  fs::create_directories(folder());
  for (const auto& c : cases) {
    write_text(file(), c.bytes);
    // A new capture for each case, so the counts below cover its two reads alone.
    LogCapture logs;
    const auto result = retrieve_services_config();
    ASSERT_FALSE(result) << c.label;
    EXPECT_EQ(result.error(), c.error) << c.label;
    const auto loaded = load_services();
    ASSERT_FALSE(loaded) << c.label;
    // Here the error also carries a detail text, while retrieve_services_config gives only the
    // code.
    EXPECT_EQ(loaded.error().error, c.error) << c.label;
    // What standard error shows at start: the file, then where and why.
    EXPECT_THAT(loaded.error().detail, StartsWith(file().string() + ": ")) << c.label;
    EXPECT_THAT(loaded.error().detail, HasSubstr(c.cause)) << c.label;
    const auto errors = logs.at_level(spdlog::level::err);
    ASSERT_EQ(errors.size(), 2u) << c.label;  // once per read
    EXPECT_EQ(errors[0].target, "config");
    EXPECT_THAT(errors[0].message, StartsWith(c.log_prefix)) << c.label;
    EXPECT_THAT(errors[0].message, HasSubstr(c.cause)) << c.label;
    EXPECT_EQ(logs.records().size(), 2u) << c.label;
    EXPECT_EQ(read_text(file()), c.bytes) << c.label;
  }
}

// Nothing but a small regular file is read; the thing at the path is left as it is.
TEST_F(ServiceConfigClientTest, DevicesFifosAndHugeFilesAreReadingErrors) {
  fs::create_directories(folder());
  const auto check = [&](const char* label, const char* reason) {
    LogCapture logs;
    EXPECT_EQ(retrieve_services_config().error(), ServicesFileError::ReadingError) << label;
    const auto errors = logs.at_level(spdlog::level::err);
    // A failed assertion leaves only the lambda, and the test goes on with the next object.
    ASSERT_EQ(errors.size(), 1u) << label;
    EXPECT_THAT(errors[0].message, StartsWith("Failure when reading services config:")) << label;
    EXPECT_THAT(errors[0].message, HasSubstr(reason)) << label;
  };
  // /dev/zero never ends, so reading it to the end would not finish.
  fs::create_symlink("/dev/zero", file());
  check("/dev/zero", "not a regular file");
  EXPECT_TRUE(fs::is_symlink(file()));
  fs::remove(file());

  // Opening a FIFO for reading normally blocks until a writer appears, so the refusal has to come
  // without waiting for one.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  check("fifo", "not a regular file");
  EXPECT_TRUE(fs::is_fifo(file()));
  fs::remove(file());

  write_text(file(), "services: []\n");
  // Extends the file with zero bytes to 1 MiB over the limit; the expected reason is the size, not
  // the content.
  fs::resize_file(file(), 33u * 1024 * 1024);
  check("33 MiB", "larger than 32 MiB");
  EXPECT_EQ(fs::file_size(file()), 33u * 1024 * 1024);
}

TEST_F(ServiceConfigClientTest, AFolderAtThePathIsAReadingError) {
  fs::create_directories(file());
  LogCapture logs;
  EXPECT_EQ(retrieve_services_config().error(), ServicesFileError::ReadingError);
  ASSERT_EQ(logs.at_level(spdlog::level::err).size(), 1u);
  // The system's own message for EISDIR, unlike the `not a regular file` of the test before.
  EXPECT_THAT(logs.at_level(spdlog::level::err)[0].message, HasSubstr("Is a directory"));
}

TEST_F(ServiceConfigClientTest, TextThatCannotBeWrittenIsASerializingErrorAndTouchesNothing) {
  fs::create_directories(folder());
  write_text(file(), "services: []\n");
  // 0xC3 opens a two-byte character, but nothing follows it.
  std::vector<services::Service> services = {
      {"bad\xC3", "q", "p", services::GitlabRepository{"u", 1}}};
  LogCapture logs;
  EXPECT_EQ(write_services_config(to_services_config(services)).error(),
            ServicesFileError::SerializingError);
  const auto errors = logs.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message,
            "Failure when serializing services config: error=\"services[0].name is not valid "
            "UTF-8\"");
  // The old text is still there, so the failure came before any change to the file.
  EXPECT_EQ(read_text(file()), "services: []\n");
}

TEST_F(ServiceConfigClientTest, AFailedWriteIsAWritingErrorAndKeepsThePreviousFile) {
  fs::create_directories(folder());
  // The comment would be lost if the file were written anew, even with the same content.
  const std::string before = "services: []  # mine\n";
  write_text(file(), before);
  // 2000 services make a text far beyond the 64 bytes allowed below.
  const std::vector<services::Service> many(2000,
                                            {"svc", "q", "p", services::GitlabRepository{"u", 1}});

  // A write cut short by the file size limit, in a child process.
  const pid_t pid = ::fork();
  // The limit applies to a whole process, so a child takes it and the parent can still write. The
  // child leaves through _exit, which skips exit handlers and keeps it from running the rest of
  // the tests.
  if (pid == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error code
    // instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto result = write_services_config(to_services_config(many));
    ::_exit(!result && result.error() == ServicesFileError::WritingError ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal has no exit code, so both parts are needed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_text(file()), before);
  // One entry means that no half-written temporary file stays behind next to the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);

  // Something in the way of the file: logged, nothing replaced.
  const fs::path blocked = home_.path() / "blocked.yaml";
  // A folder with content cannot be replaced by a file.
  fs::create_directories(blocked / "inside");
  LogCapture logs;
  EXPECT_EQ(write_services_config(to_services_config(many), blocked).error(),
            ServicesFileError::WritingError);
  const auto errors = logs.at_level(spdlog::level::err);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0].message, StartsWith("Failure when writing services config: error=\""));
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
}

// The file is read in pieces, so a long one puts characters, errors and the end of the text
// across the pieces' borders.
TEST_F(ServiceConfigClientTest, LongFilesReadInPiecesKeepTextsAndPlacesOfErrors) {
  std::string text = "services:\n";
  std::vector<services::Service> expected;
  // Each entry takes four lines and over 120 bytes, so the text passes 360,000 bytes.
  for (int i = 0; i < 3000; ++i) {
    // Two-, three- and four-byte characters at every offset against a piece's border.
    const std::string name = "caf\xC3\xA9-\xE2\x82\xAC-\xF0\x9F\x98\x80-" + std::to_string(i);
    text +=
        "  - name: " + name + "\n    qa_url: q\n    prod_url: p\n" +
        "    repository: {type: gitlab, repository_url: u, project_id: " + std::to_string(i + 1) +
        "}\n";
    expected.push_back({name, "q", "p", services::GitlabRepository{"u", std::uint64_t(i) + 1}});
  }
  ASSERT_GT(text.size(), std::size_t{200'000});
  fs::create_directories(folder());
  write_text(file(), text);
  const auto loaded = load_services();
  ASSERT_TRUE(loaded) << loaded.error().detail;
  expect_same_services(*loaded, expected);
  const auto read = retrieve_services_config();
  // The outer value is the result and the inner one the optional, hence two dereferences below.
  ASSERT_TRUE(read && *read);
  expect_same_services(to_services(**read), expected);

  const std::size_t lines = 4 * 3000 + 1;
  struct Case {
    const char* label;
    std::string tail;
    ServicesFileError error;
    std::string cause;
  };
  // The last tail holds two of the three bytes of a euro sign, so only the end of the file reveals
  // the fault.
  const std::vector<Case> cases = {
      {"a control character far in", "# x\x01\n", ServicesFileError::ParsingError,
       "control characters are not allowed at line " + std::to_string(lines + 1) + ", column 4"},
      {"a byte that is not UTF-8 far in", "# x\xFF\n", ServicesFileError::ReadingError,
       "valid UTF-8"},
      {"the text ends inside a character", "# \xE2\x82", ServicesFileError::ReadingError,
       "valid UTF-8"},
  };
  for (const auto& c : cases) {
    // The tail is a comment line after valid text, so its bad bytes are the only reason to fail.
    write_text(file(), text + c.tail);
    const auto failed = load_services();
    ASSERT_FALSE(failed) << c.label;
    EXPECT_EQ(failed.error().error, c.error) << c.label;
    EXPECT_THAT(failed.error().detail, HasSubstr(c.cause)) << c.label;
  }
}

TEST_F(ServiceConfigClientTest, ConversionKeepsEveryFieldAndTheOrder) {
  // `b` before `a` shows that the order is kept, not sorted.
  const std::vector<services::Service> services = {
      {"b", "qb", "pb", services::GithubRepository{"https://api.github.com", "o", "p"}},
      {"a", "qa", "pa", services::GitlabRepository{"https://gl", 9}},
  };
  const ServicesConfigContract config = to_services_config(services);
  ASSERT_EQ(config.services.size(), 2u);
  EXPECT_EQ(
      config.services[0],
      (ServiceConfigContract{"b", "qb", "pb",
                             GithubRepositoryConfigContract{"https://api.github.com", "o", "p"}}));
  EXPECT_EQ(
      config.services[1],
      (ServiceConfigContract{"a", "qa", "pa", GitlabRepositoryConfigContract{"https://gl", 9}}));
  expect_same_services(to_services(config), services);
}

}  // namespace
}  // namespace verdrift::config
