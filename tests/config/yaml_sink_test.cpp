/*
 * Checks how newly chosen services are merged into the services file, first as a plain merge of
 * two lists, then as whole saves through a real file. The fixture points HOME at its own temporary
 * folder, so the sink and the loader, neither of which is given a path here, meet at the same
 * file. Most saves are judged twice: by the raw text left on disk and by the services read back
 * from it. Later tests cover old text that must change, saves that fail, and saves that compete
 * for the lock file beside the config.
 */
#include "config/yaml_sink.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "config/services_file.hpp"
#include "platform/file_lock.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::config {
namespace {

using services::GithubRepository;
using services::GitlabRepository;
using services::Service;
using testing::LogCapture;
using testing::ScopedEnv;
using testing::TempDir;
using namespace std::chrono_literals;

// One url fills both URL fields. The default "qa-new" marks an entry as freshly chosen, so an
// "a@old" in a result shows that the existing entry won over the new one.
Service gitlab(const std::string& name, std::uint64_t id, const std::string& url = "qa-new") {
  return Service{name, url, url, GitlabRepository{"https://gitlab.example.com", id}};
}

// The name is also the repository's name, so two different names differ in their repository too.
Service github(const std::string& name, const std::string& url = "qa-new") {
  return Service{name, url, url, GithubRepository{"https://api.github.com", "acme", name}};
}

// Order is kept and matters to the callers, which compare whole vectors. The production URL and
// the repository are left out, so these strings alone don't tell apart two services that share a
// name and a QA URL.
std::vector<std::string> names_and_urls(const std::vector<Service>& services) {
  std::vector<std::string> out;
  for (const auto& s : services) out.push_back(s.name + "@" + s.qa_url);
  return out;
}

// URLs take no part in deciding whether two services are the same. In the first case b with id 2
// is found in both lists, so its "old" URL stays and the new one is dropped, while c is unknown
// and goes to the end: three entries from four.
TEST(MergeServices, KeepsExistingEntriesAndAppendsOnlyNewOnes) {
  struct Case {
    const char* what;
    std::vector<Service> existing;
    std::vector<Service> discovered;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"an equal service keeps its old URLs",
       {gitlab("a", 1, "old"), gitlab("b", 2, "old")},
       {gitlab("b", 2), gitlab("c", 3)},
       {"a@old", "b@old", "c@qa-new"}},
      {"duplicates in the new list are written once, the first wins",
       {},
       {gitlab("c", 3, "first"), gitlab("c", 3, "second")},
       {"c@first"}},
      {"same name on the other host is another service",
       {github("billing", "old")},
       {gitlab("billing", 7)},
       {"billing@old", "billing@qa-new"}},
      {"same name, other project id is another service",
       {gitlab("billing", 7, "old")},
       {gitlab("billing", 8)},
       {"billing@old", "billing@qa-new"}},
      {"saving the same selection twice adds nothing",
       {gitlab("a", 1, "old")},
       {gitlab("a", 1, "old")},
       {"a@old"}},
      {"new services keep the wizard's order",
       {gitlab("z", 9, "old")},
       {gitlab("m", 5), gitlab("b", 2), gitlab("x", 4)},
       {"z@old", "m@qa-new", "b@qa-new", "x@qa-new"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_and_urls(merge_services(c.existing, c.discovered)), c.expected) << c.what;
  }
}

// A save in these tests touches only the temporary home, so each test starts without a services
// file and has to write one if it needs old content.
class YamlSinkFile : public ::testing::Test {
 protected:
  std::filesystem::path config_path() const { return home_.path() / ".verdrift" / "verdrift.yaml"; }
  // Creating folders that already exist is no error, so the table tests can call this once per
  // case to replace the text.
  void write_config(const std::string& text) const {
    std::filesystem::create_directories(config_path().parent_path());
    testing::write_text(config_path(), text);
  }
  // This has to be the very name the sink locks, here verdrift.yaml.lock. With another name the
  // lock tests would hold a file that the sink never looks at.
  std::filesystem::path lock_path() const { return config_path().string() + ".lock"; }
  // EXPECT is used because ASSERT may only stand in a function returning void. A failed load is
  // therefore recorded as a failure and the caller goes on with an empty list.
  std::vector<Service> read_back() const {
    auto loaded = config::load_services();
    EXPECT_TRUE(loaded.has_value());
    return loaded.value_or(std::vector<Service>{});
  }

  // Must stay declared before set_home_, whose initializer reads this path. Members are destroyed
  // in reverse, so the HOME override ends before the folder object does.
  TempDir home_;
  ScopedEnv set_home_{"HOME", home_.path().c_str()};
};

// Neither the file nor its folder is prepared here, so the save has to cope with both being
// absent.
TEST_F(YamlSinkFile, MissingFileIsCreatedWithTheNewServicesOnce) {
  ASSERT_TRUE(YamlSink().write({gitlab("a", 1), gitlab("a", 1), github("b")}));
  EXPECT_EQ(names_and_urls(read_back()), (std::vector<std::string>{"a@qa-new", "b@qa-new"}));
}

// The files beside the services file whose name starts with `prefix`.
std::vector<std::filesystem::path> files_beside(const std::filesystem::path& file,
                                                const std::string& prefix) {
  // The names are collected first, so a caller can delete the files without disturbing a running
  // directory iteration. The order is unspecified, and the folder must exist or the iterator
  // throws.
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  return found;
}

// `after` is `before` with one piece of text put in somewhere: every old byte is there, in
// order, around a single insertion.
::testing::AssertionResult is_one_insertion(const std::string& before, const std::string& after) {
  // The longest common start is taken, then the rest of the old text must be the end of the new
  // one. With "xay" turned into "xabay" the start is "xa" and the rest "y", which fits, even if
  // the text put in was really "ab" after the x.
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  const std::size_t rest = before.size() - prefix;
  // The size check comes first because it keeps after.size() - rest from wrapping below zero. Two
  // equal texts pass as well, so a caller must check separately that something was added.
  if (after.size() >= before.size() &&
      after.compare(after.size() - rest, rest, before, prefix) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "old text not kept around one insertion:\n" << after;
}

// The comment, the two quoting styles, the unknown key and the unusual key order would hardly
// survive parsing and writing out again, so they expose a rewrite. By name and project id it is
// the same service as gitlab("a", 1).
const char* const kEntryA =
    "  - name: a  # the first one\n"
    "    qa_url: 'old-qa'\n"
    "    prod_url: \"old-prod\"\n"
    "    note: kept\n"
    "    repository:\n"
    "      project_id: 1\n"
    "      type: gitlab\n"
    "      repository_url: https://gitlab.example.com\n";

TEST_F(YamlSinkFile, ASaveAddsToTheTextAndKeepsEveryByteOfIt) {
  // The same service as in kEntryA, on one line so that it can stand inside brackets.
  const std::string a_flow =
      "{name: a, qa_url: old-qa, prod_url: old-prod, repository: {type: gitlab, "
      "repository_url: 'https://gitlab.example.com', project_id: 1}}";
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"comments, quoting, unknown keys and a key after the list",
       "# services of the payments team\n\nservices:\n" + std::string(kEntryA) +
           "\n  # retired: b\n\ntickets:\n  url: https://tickets.example/x\n"},
      {"items at the key's own indentation, no final line feed",
       "services:\n- name: a\n  qa_url: old-qa\n  prod_url: old-prod\n  repository:\n"
       "    type: gitlab\n    repository_url: https://gitlab.example.com\n    project_id: 1"},
      {"a flow list with a comment after it", "services: [" + a_flow + "]  # one so far\n"},
      {"an empty flow list", "tickets: {url: x}\nservices: []   # none yet\nlast: 1\n"},
      {"a flow mapping at the top", "{tickets: 1, services: [\n  " + a_flow + "\n  ]}\n"},
      {"lines ended by CR LF",
       "services:\r\n  - name: a\r\n    qa_url: old-qa\r\n    prod_url: old-prod\r\n"
       "    repository: {type: gitlab, repository_url: https://gitlab.example.com, "
       "project_id: 1}\r\n# end\r\n"},
  };
  // Service a is already there in every case but the empty list, c is plainly new, and "d: #x" is
  // a name that YAML would misread as a key and a comment if it were written without quotes.
  const std::vector<Service> chosen = {gitlab("a", 1), gitlab("c", 3), github("d: #x")};
  for (const auto& c : cases) {
    write_config(c.text);
    // Read before the save, because the expected list is the merge of the old content with the
    // chosen services. For the first text that is a@old-qa, c@qa-new and d: #x@qa-new.
    const auto before = read_back();
    const auto receipt = YamlSink().write(chosen);
    ASSERT_TRUE(receipt.has_value()) << c.what;
    // A pure insertion loses nothing, so the receipt must name no earlier file, and the check
    // below finds no backup on disk either.
    EXPECT_FALSE(receipt->previous_file.has_value()) << c.what;
    const std::string after = testing::read_text(config_path());
    EXPECT_TRUE(is_one_insertion(c.text, after)) << c.what;
    EXPECT_EQ(names_and_urls(read_back()), names_and_urls(merge_services(before, chosen)))
        << c.what << "\n"
        << after;
    EXPECT_TRUE(files_beside(config_path(), "verdrift.yaml.backup").empty()) << c.what;
    if (c.text.find("\r\n") != std::string::npos) {
      std::size_t bare = 0;
      // Counts line feeds without a carriage return before them. A single one would mean that the
      // added lines brought their own line ending into a CR LF file.
      for (std::size_t i = 0; i < after.size(); ++i)
        bare += after[i] == '\n' && after[i - 1] != '\r';
      EXPECT_EQ(bare, 0U) << "the added lines end like the file's";
    }
  }
}

TEST_F(YamlSinkFile, NothingNewLeavesTheFileAsItIs) {
  const std::string text = "services:\n" + std::string(kEntryA);
  write_config(text);
  // Equal text alone would not show that the file was left alone, since writing the same bytes
  // again would pass. The unchanged modification time rules that out.
  const auto modified = std::filesystem::last_write_time(config_path());
  ASSERT_TRUE(YamlSink().write({gitlab("a", 1)}));
  EXPECT_EQ(testing::read_text(config_path()), text);
  EXPECT_EQ(std::filesystem::last_write_time(config_path()), modified);
}

TEST_F(YamlSinkFile, WhereOldBytesMustChangeTheirTextIsKeptBesideAndTold) {
  // The list is an alias of a node elsewhere: adding to that node would change it there too,
  // so the alias is written out in full; every other key stays.
  const std::string aliased =
      "shared: &list\n" + std::string(kEntryA) + "services: *list\ntickets: {url: x}\n";
  // A line break that this program's placing does not count (NEL inside a quoted name) puts
  // the list's end where no `]` is: no place it can trust, so the file is written anew.
  const std::string unplaceable =
      "services: [{name: \"a\xC2\x85"
      "b\", qa_url: old-qa, prod_url: old-prod, repository: "
      "{type: gitlab, repository_url: https://gitlab.example.com, project_id: 1}}]\n";
  // The field why is a word to be found in the receipt's reason, not the whole reason. The flag
  // keys_kept is set only for the alias, where the other keys must survive as text.
  struct Case {
    const std::string* text;
    const char* why;
    std::vector<std::string> names;
    bool keys_kept;
  };
  // The line break inside the quoted name is read as a space, hence "a b". Its literal above is
  // split after \x85 because the letter b would otherwise count as one more hex digit.
  const std::vector<Case> cases = {
      {&aliased, "alias", {"a@old-qa", "c@qa-new"}, true},
      {&unplaceable, "layout", {"a b@old-qa", "c@qa-new"}, false},
  };
  for (const auto& c : cases) {
    write_config(*c.text);
    // Clears the backup of the case before, so that the one file found after the save surely
    // belongs to this case.
    for (const auto& old : files_beside(config_path(), "verdrift.yaml.backup-")) {
      std::filesystem::remove(old);
    }
    const auto receipt = YamlSink().write({gitlab("c", 3)});
    ASSERT_TRUE(receipt.has_value()) << c.why;
    ASSERT_TRUE(receipt->previous_file.has_value()) << c.why;
    EXPECT_NE(receipt->previous_file->why.find(c.why), std::string::npos);
    const auto kept = files_beside(config_path(), "verdrift.yaml.backup-");
    ASSERT_EQ(kept.size(), 1U) << c.why;
    // The path told to the user must be that of the file really found on disk.
    EXPECT_EQ(receipt->previous_file->path, kept[0].string());
    EXPECT_EQ(testing::read_text(kept[0]), *c.text) << "the old text, byte for byte";
    EXPECT_EQ(names_and_urls(read_back()), c.names) << c.why;
    if (c.keys_kept) {
      const std::string after = testing::read_text(config_path());
      EXPECT_NE(after.find("tickets: {url: x}\n"), std::string::npos) << after;
      EXPECT_NE(after.find("shared: &list\n"), std::string::npos) << after;
    }
  }
}

TEST_F(YamlSinkFile, MergingKeepsAPipelineAndItsOrder) {
  write_config(
      "services:\n"
      "  - name: a\n"
      "    environments:\n"
      "      - {name: dev, url: https://dev/a}\n"
      "      - {name: staging, url: https://staging/a}\n"
      "      - {name: production, url: https://prod/a}\n"
      "    repository: {type: gitlab, repository_url: https://gitlab.example.com, project_id: 1}\n");
  ASSERT_TRUE(YamlSink().write({gitlab("c", 3)}));
  const auto services = read_back();
  // Stops the test on a wrong count, since the lines below index both entries.
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].environments,
            (std::vector<services::Environment>{{"dev", "https://dev/a"},
                                                {"staging", "https://staging/a"},
                                                {"production", "https://prod/a"}}));
  // The added service carries just its two URLs and must not pick up the pipeline of its
  // neighbour.
  EXPECT_TRUE(services[1].environments.empty());
}

TEST_F(YamlSinkFile, UnparsableOrUnreadableFileFailsAndStaysByteForByte) {
  // The bracket is never closed, so parsing fails. A sink that took this for an empty file would
  // overwrite the user's text.
  const std::string broken = "services:\n  - name: a\n    qa_url: [unclosed\n";
  write_config(broken);
  EXPECT_FALSE(YamlSink().write({gitlab("c", 3)}));
  EXPECT_EQ(testing::read_text(config_path()), broken);

  std::filesystem::remove(config_path());
  std::filesystem::create_directory(config_path());  // a folder cannot be read as text
  EXPECT_FALSE(YamlSink().write({gitlab("c", 3)}));
  // The failed save must not have put a file in the folder's place.
  EXPECT_TRUE(std::filesystem::is_directory(config_path()));
}

TEST_F(YamlSinkFile, WriteFailureIsLoggedWithTheWritersError) {
  // A link into a folder that does not exist reads as no file and cannot be written.
  std::filesystem::create_directories(config_path().parent_path());
  // Since reading finds no file, the save gets past loading and merging and fails only at the
  // write, which is the error wanted here.
  std::filesystem::create_symlink(home_.path() / "missing" / "verdrift.yaml", config_path());
  const LogCapture logs;
  EXPECT_FALSE(YamlSink().write({gitlab("c", 3)}));
  const auto errors = logs.at_level(spdlog::level::err);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().target, "config::yaml_sink");
  EXPECT_EQ(errors.back().message,
            "Failure while writing merged services config error=\"WritingError\"");
}

TEST_F(YamlSinkFile, SavesAtTheSameTimeKeepEveryService) {
  // Two threads with 15 saves each give ids 100 to 114 and 200 to 214. No two services are equal,
  // so 30 entries are due and any save that overwrote another one shows as a smaller number.
  constexpr int kSavesEach = 15;
  // Lets both threads begin together, which makes their saves likely to overlap.
  std::latch start(2);
  const auto save_all = [&](const std::string& prefix, std::uint64_t first_id) {
    start.arrive_and_wait();
    // Each save uses a sink of its own, so the threads share no sink object that could put their
    // saves in order.
    for (int i = 0; i < kSavesEach; ++i) {
      EXPECT_TRUE(YamlSink().write(
          {gitlab(prefix + std::to_string(i), first_id + static_cast<std::uint64_t>(i))}));
    }
  };
  std::thread first(save_all, "first-", 100);
  std::thread second(save_all, "second-", 200);
  first.join();
  second.join();
  EXPECT_EQ(read_back().size(), 2U * kSavesEach);
}

TEST_F(YamlSinkFile, ASaveWaitingForTheLockMergesIntoTheHoldersResult) {
  std::filesystem::create_directories(config_path().parent_path());
  // With no wait allowed, this either gets the lock at once or fails the test.
  auto taken = platform::lock_file(lock_path(), 0ms);
  ASSERT_TRUE(taken) << taken.error();
  // Held in an optional so that reset() can release the lock in the middle of the test.
  std::optional<platform::FileLock> held(std::move(*taken));
  // Generous: only the release below may end the wait.
  std::thread waiting([] { EXPECT_TRUE(YamlSink(60s).write({gitlab("c", 3)})); });
  // Written while the lock is held, so it does not matter whether the other thread is already
  // waiting. A sink that read the file before it had the lock could miss a and write c alone.
  write_config(
      "services:\n"
      "  - name: a\n"
      "    qa_url: old\n"
      "    prod_url: old\n"
      "    repository:\n"
      "      type: gitlab\n"
      "      repository_url: https://gitlab.example.com\n"
      "      project_id: 1\n");
  held.reset();
  waiting.join();
  EXPECT_EQ(names_and_urls(read_back()), (std::vector<std::string>{"a@old", "c@qa-new"}));
}

TEST_F(YamlSinkFile, ALockHeldPastTheWaitFailsTheSaveAndLeavesTheFileUntouched) {
  const std::string before = "services: []\n# kept byte for byte\n";
  write_config(before);
  // Kept until the end of the test, so the 20 ms wait below can only run out.
  const auto held = platform::lock_file(lock_path(), 0ms);
  ASSERT_TRUE(held) << held.error();
  const LogCapture logs;

  EXPECT_FALSE(YamlSink(20ms).write({gitlab("c", 3)}));

  EXPECT_EQ(testing::read_text(config_path()), before);
  const auto errors = logs.at_level(spdlog::level::err);
  ASSERT_FALSE(errors.empty());
  // The message holds the lock's path and the wait in milliseconds, so changing the sink's
  // argument above means changing this text too.
  EXPECT_EQ(errors.back().message, "Services config not saved, nothing was written error=\"" +
                                       lock_path().string() +
                                       " is still locked by another save after 20 ms\"");
}

}  // namespace
}  // namespace verdrift::config
