/*
 * Runs the whole update against a fake releases host: list the releases, pick the newest suitable
 * one, fetch its signature and archive, verify and unpack them, ask the user, and replace the
 * executable. A ReleaseSite collects releases and file routes and turns them into the scenario a
 * FakeHost serves; the fixture holds the signing key, the scripted console and a temporary folder
 * with the old executable. Tests then look at the returned version or error, the requests the host
 * saw, the questions asked and the state of that folder. The fixture's fields are read when run()
 * is called, so a test changes them before that.
 */
#include "self_update/self_updater.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fake_host/fake_host.hpp"
#include "self_update/self_update.hpp"
#include "support/release_fixture.hpp"
#include "support/temp_dir.hpp"

namespace verdrift::self_update {
namespace {

using fake_host::FakeHost;
using fake_host::Route;
using fake_host::Scenario;
using ::testing::HasSubstr;
using testing::make_tar_gz;
using testing::MinisignTestKey;
using testing::read_text;
using testing::TarEntry;
using testing::TempDir;
using testing::write_text;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The project path is a single URL segment here, so its slash is written %2F. The recorded request
// path is compared with this text as it stands.
constexpr const char* kListingPath =
    "/api/v4/projects/verdrift-public%2Fverdrift-releases/releases";
constexpr const char* kPlatform = "x86_64-linux-gnu";
constexpr const char* kOldExecutable = "old executable";

// For "0.2.0" this gives "verdrift-0.2.0-x86_64-linux-gnu.tar.gz". The signature's name is the
// same with ".minisig" added.
std::string archive_name(const std::string& version) {
  return "verdrift-" + version + "-" + kPlatform + ".tar.gz";
}

// Stands in for the terminal: it gives a fixed answer and records what it was asked. The records
// grow over several runs in one test, so a test that needs a fresh list has to clear it.
class FakeConsole : public UpdateConsole {
 public:
  bool interactive = true;
  bool answer = true;
  std::vector<std::string> questions;
  std::size_t progress_reports = 0;
  std::size_t progress_ends = 0;

  bool can_ask() const override { return interactive; }
  bool confirm(std::string_view question) override {
    questions.emplace_back(question);
    return answer;
  }
  // Only the number of calls is kept; the name and the sizes are ignored.
  void progress(std::string_view, std::size_t, std::size_t) override { ++progress_reports; }
  void progress_done() override { ++progress_ends; }
};

// A releases host: the release list and the files its links point to.
struct ReleaseSite {
  nlohmann::json releases = nlohmann::json::array();
  std::vector<Route> files;

  // A release whose links point at /files/<name> on the same host. `files` maps names to
  // bodies; a name with no body is linked but answers 404.
  void add_release(const std::string& tag,
                   const std::vector<std::pair<std::string, std::string>>& assets,
                   const std::vector<std::string>& dead_links = {}) {
    nlohmann::json links = nlohmann::json::array();
    for (const auto& [name, body] : assets) {
      // The site is described before its host has an address, so the URL holds the {base_url}
      // placeholder. The id is the link's position counted from 1, as links.size() is read before
      // the link is added.
      links.push_back({{"id", links.size() + 1},
                       {"name", name},
                       {"url", "{base_url}/files/" + name},
                       {"external", true},
                       {"link_type", "package"}});
      Route route;
      route.path = "/files/" + name;
      route.body = body;
      route.content_type = "application/octet-stream";
      files.push_back(std::move(route));
    }
    for (const auto& name : dead_links) {
      // No route is added for the name, which is why the link answers 404. Name and url are the
      // only fields given, and the updater gets as far as requesting the file with them.
      links.push_back({{"name", name}, {"url", "{base_url}/files/" + name}});
    }
    releases.push_back(
        {{"tag_name", tag},
         {"name", "Verdrift " + tag},
         {"released_at", "2026-12-01T10:00:00.000Z"},
         {"assets",
          {{"count", links.size()}, {"sources", nlohmann::json::array()}, {"links", links}}}});
  }

  Scenario scenario() const {
    Scenario scenario;
    Route listing;
    listing.path = kListingPath;
    listing.body = releases.dump();
    // Copies the routes as they are now: a release added later, or a route changed later, does not
    // reach a host already started from this scenario.
    scenario.routes.push_back(listing);
    scenario.routes.insert(scenario.routes.end(), files.begin(), files.end());
    return scenario;
  }
};

// A release archive of `version` holding `executable`, signed with `key`.
std::vector<std::pair<std::string, std::string>> signed_assets(const MinisignTestKey& key,
                                                               const std::string& version,
                                                               const std::string& executable) {
  // The signature covers the compressed archive, not the executable inside, and is made out to the
  // archive's name. The archive comes first and its signature second; the replay case below picks
  // them by these positions.
  const std::string name = archive_name(version);
  const std::string archive = make_tar_gz({{"verdrift", executable}, {"README.md", "notes"}});
  return {{name, archive}, {name + ".minisig", key.sign_file(archive, name)}};
}

// Gives each test its own folder, old executable, key and console. run() does a complete update
// with the current fields, and expect_executable_unchanged() is the common check after an update
// that must not install.
class SelfUpdaterTest : public ::testing::Test {
 protected:
  // Mode 0750 is unlike the usual 0644 or 0755 of a newly made file, so a replacement that does
  // not copy the mode from the old file is noticed.
  SelfUpdaterTest() {
    write_text(executable_, kOldExecutable);
    fs::permissions(executable_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  }

  // Built anew on each call, so a changed current_version_ takes effect at the next run. The
  // project and executable names are the program's own constants; the timeouts are cut to two
  // seconds so that a host that stops answering does not hold up the tests.
  SelfUpdateSettings settings_for(const std::string& base_url) const {
    SelfUpdateSettings settings;
    settings.releases_base_url = base_url;
    settings.project_path = kReleasesProject;
    settings.executable_name = kExecutableName;
    settings.current_version = current_version_;
    settings.platform = kPlatform;
    settings.public_key = key_.public_key();
    settings.executable_path = executable_;
    settings.listing_http.connect_timeout = 2s;
    settings.listing_http.total_timeout = 2s;
    settings.download_http.stall_timeout = 2s;
    return settings;
  }

  // Failures of build() and of update() come back in the same error type, so callers need not know
  // which of the two steps refused.
  tl::expected<std::string, SelfUpdateError> run(const std::string& base_url) {
    auto updater = SelfUpdater::build(settings_for(base_url), console_);
    if (!updater) return tl::unexpected(updater.error());
    return updater->update();
  }

  // Checks content, mode and folder together. The count of one holds only while the test itself
  // puts nothing else into dir_.
  void expect_executable_unchanged() const {
    EXPECT_EQ(read_text(executable_), kOldExecutable);
    EXPECT_EQ(fs::status(executable_).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // No temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
  }

  std::string current_version_ = "0.1.4";
  MinisignTestKey key_;
  FakeConsole console_;
  TempDir dir_;
  // Initialised from dir_, so it must stay declared after it: members are initialised in the order
  // of declaration.
  fs::path executable_ = dir_.path() / "verdrift";
};

TEST_F(SelfUpdaterTest, InstallsTheNewestSignedReleaseKeepingTheFileMode) {
  // The newest entry is not simply the first or the last of the list. 0.3.0-rc.1 is higher but a
  // pre-release, 0.1.4 is the running version and has no assets, and 0.1.5 is newer than the
  // running one but below 0.2.0, so 0.2.0 is the one to take.
  ReleaseSite site;
  site.add_release("v0.3.0-rc.1", signed_assets(key_, "0.3.0-rc.1", "pre-release"));
  site.add_release("v0.1.4", {});
  site.add_release("v0.2.0", signed_assets(key_, "0.2.0", "new executable 0.2.0"));
  site.add_release("v0.1.5", signed_assets(key_, "0.1.5", "older"));
  FakeHost host(site.scenario());
  // A GitLab token in the environment belongs to the user's own host; the loop at the end checks
  // that none of the requests to the releases host carries it.
  testing::ScopedEnv token("GITLAB_ACCESS_TOKEN", "glpat-secret");

  const auto status = run(host.base_url());

  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ(*status, "0.2.0");
  EXPECT_EQ(read_text(executable_), "new executable 0.2.0");
  EXPECT_EQ(fs::status(executable_).permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
  ASSERT_EQ(console_.questions.size(), 1U);
  EXPECT_THAT(console_.questions[0], HasSubstr("0.2.0"));
  EXPECT_GT(console_.progress_reports, 0U);
  EXPECT_EQ(console_.progress_ends, 1U);

  const auto requests = host.requests();
  // The order matters: list, then signature, then archive. With the signature fetched first, a
  // release whose signature cannot be fetched costs no archive download.
  ASSERT_EQ(requests.size(), 3U);
  EXPECT_EQ(requests[0].path, kListingPath);
  EXPECT_EQ(requests[1].path, "/files/" + archive_name("0.2.0") + ".minisig");
  EXPECT_EQ(requests[2].path, "/files/" + archive_name("0.2.0"));
  for (const auto& request : requests) {
    EXPECT_EQ(request.header("PRIVATE-TOKEN"), std::nullopt);
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
  }
}

TEST_F(SelfUpdaterTest, APreReleaseIsTakenOnlyByAPreRelease) {
  // Running a release candidate opens the way to a later one: 0.2.0-rc.2 is above 0.2.0-rc.1. The
  // full release 0.1.9 is below both and must not be taken just because it is no pre-release.
  current_version_ = "0.2.0-rc.1";
  ReleaseSite site;
  site.add_release("v0.2.0-rc.2", signed_assets(key_, "0.2.0-rc.2", "rc 2"));
  site.add_release("v0.1.9", signed_assets(key_, "0.1.9", "older release"));
  FakeHost host(site.scenario());

  const auto status = run(host.base_url());

  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ(*status, "0.2.0-rc.2");
  EXPECT_EQ(read_text(executable_), "rc 2");
}

TEST_F(SelfUpdaterTest, TheRunningVersionBeingNewestDownloadsNothing) {
  // None of the four entries may be installed: 0.1.4 is the running version, 0.1.3 is older,
  // 0.2.0-beta is a pre-release while the running version is not, and "nightly" is no version.
  // That last tag is passed over without making the list fail.
  ReleaseSite site;
  site.add_release("v0.1.4", signed_assets(key_, "0.1.4", "same"));
  site.add_release("v0.1.3", signed_assets(key_, "0.1.3", "older"));
  site.add_release("v0.2.0-beta", signed_assets(key_, "0.2.0-beta", "beta"));
  site.add_release("nightly", signed_assets(key_, "nightly", "nightly"));
  FakeHost host(site.scenario());

  const auto status = run(host.base_url());

  ASSERT_TRUE(status) << status.error().message;
  // Being up to date is a success that returns the running version. The single request is the
  // listing.
  EXPECT_EQ(*status, "0.1.4");
  EXPECT_EQ(host.request_count(), 1U);
  EXPECT_TRUE(console_.questions.empty());
  expect_executable_unchanged();
}

// Whatever is wrong with the newest release, nothing is installed, not even the valid
// older release that is also listed.
TEST_F(SelfUpdaterTest, ARefusedReleaseLeavesTheExecutableAsItWas) {
  const MinisignTestKey other_key;
  const std::string name = archive_name("0.2.0");
  const std::string archive = make_tar_gz({{"verdrift", "new"}});
  // Signs the given entries with the release key under the expected name. The signature checks
  // therefore pass, and the refusal has to come from the unpacking.
  const auto signed_archive = [&](const std::vector<TarEntry>& entries) {
    const std::string bytes = make_tar_gz(entries);
    return std::vector<std::pair<std::string, std::string>>{
        {name, bytes}, {name + ".minisig", key_.sign_file(bytes, name)}};
  };
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> assets;
    std::vector<std::string> dead_links;
    std::string error;
  };
  const auto older = signed_assets(key_, "0.1.9", "0.1.9 archive");
  // In the replay case both files are genuine 0.1.9 files put under the 0.2.0 names. Key and
  // signature match the bytes, so only the file name inside the signed comment gives it away. In
  // the tampered case one byte is added after signing, which leaves the signature file itself
  // intact.
  const std::vector<Case> cases = {
      {"signature over other bytes",
       {{name, archive}, {name + ".minisig", key_.sign_file("x", name)}},
       {},
       "does not match the file"},
      {"signature is no minisign file",
       {{name, archive}, {name + ".minisig", "garbage"}},
       {},
       "not in the minisign format"},
      {"no signature published", {{name, archive}}, {}, "has no signature"},
      {"signature link answers 404", {{name, archive}}, {name + ".minisig"}, "HTTP status 404"},
      {"signed by another key",
       {{name, archive}, {name + ".minisig", other_key.sign_file(archive, name)}},
       {},
       "not the release key"},
      {"tampered archive",
       {{name, archive + "x"}, {name + ".minisig", key_.sign_file(archive, name)}},
       {},
       "does not match the file"},
      {"older signed archive replayed",
       {{name, older[0].second}, {name + ".minisig", older[1].second}},
       {},
       "signature is for \"verdrift-0.1.9-x86_64-linux-gnu.tar.gz\""},
      {"archive for another platform only",
       {{"verdrift-0.2.0-aarch64-linux-gnu.tar.gz", archive}},
       {},
       "has no " + name},
      {"../verdrift", signed_archive({{"../verdrift", "evil"}}), {}, "leaves the archive folder"},
      {"absolute path",
       signed_archive({{"/tmp/verdrift", "evil"}}),
       {},
       "leaves the archive folder"},
      {"symlink named verdrift",
       signed_archive({{"verdrift", "/bin/sh", TarEntry::Kind::Symlink}}),
       {},
       "not a regular file"},
      {"no verdrift in the archive", signed_archive({{"README.md", "x"}}), {}, "no file verdrift"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ReleaseSite site;
    site.add_release("v0.2.0", c.assets, c.dead_links);
    site.add_release("v0.1.9", older);
    FakeHost host(site.scenario());
    // The console lives as long as the test, not the loop pass; without this, a question from one
    // case would also fail the cases after it.
    console_.questions.clear();

    const auto status = run(host.base_url());

    ASSERT_FALSE(status);
    EXPECT_THAT(status.error().message, HasSubstr(c.error));
    // No question in these cases means that the signature and the content of the archive are
    // checked before the user is asked to agree.
    EXPECT_TRUE(console_.questions.empty());
    expect_executable_unchanged();
    // A valid 0.1.9 is listed beside the refused release. Not even a request for it may go out, so
    // a refusal does not lead to trying the next release down.
    for (const auto& request : host.requests())
      EXPECT_THAT(request.path, ::testing::Not(HasSubstr("0.1.9")));
  }
}

TEST_F(SelfUpdaterTest, ADownloadCutOffHalfWayReplacesNothing) {
  ReleaseSite site;
  site.add_release("v0.2.0", signed_assets(key_, "0.2.0", std::string(100'000, 'n')));
  // Only the archive route is cut. The name ending in ".tar.gz.minisig" does not end in ".tar.gz",
  // so the signature arrives whole and the failure is that of the archive download.
  for (auto& route : site.files) {
    if (route.path.ends_with(".tar.gz")) route.failure = fake_host::Failure::Truncate;
  }
  FakeHost host(site.scenario());

  const auto status = run(host.base_url());

  ASSERT_FALSE(status);
  EXPECT_THAT(status.error().message, HasSubstr("cannot download " + archive_name("0.2.0")));
  // The end of the progress display is reported on failure too, exactly once, so the error message
  // does not land on a half-drawn line.
  EXPECT_EQ(console_.progress_ends, 1U);
  expect_executable_unchanged();
}

TEST_F(SelfUpdaterTest, DeclinedOrUnaskableConfirmationReplacesNothing) {
  ReleaseSite site;
  site.add_release("v0.2.0", signed_assets(key_, "0.2.0", "new"));
  FakeHost host(site.scenario());

  // Both runs use the same host and console, so the counts below add up over the two runs.
  console_.answer = false;
  const auto declined = run(host.base_url());
  ASSERT_FALSE(declined);
  EXPECT_EQ(declined.error().message, "update to 0.2.0 declined");
  EXPECT_EQ(console_.questions.size(), 1U);
  expect_executable_unchanged();

  // Nobody to ask: declined before anything is downloaded.
  const std::size_t requests_before = host.request_count();
  console_.interactive = false;
  const auto unaskable = run(host.base_url());
  ASSERT_FALSE(unaskable);
  EXPECT_THAT(unaskable.error().message, HasSubstr("no terminal"));
  // The one further request is the listing: a newer release has to be known before there is
  // something to ask about. The question count stays at the one from the first run.
  EXPECT_EQ(host.request_count(), requests_before + 1);
  EXPECT_EQ(console_.questions.size(), 1U);
  expect_executable_unchanged();
}

TEST_F(SelfUpdaterTest, AnUnusableReleaseListFails) {
  struct Case {
    const char* label;
    int status;
    std::string body;
    const char* error;
  };
  // An error status, a body that is no JSON, JSON without a required field, and a valid but empty
  // list. The last one is an error as well, not a sign that the program is up to date.
  const std::vector<Case> cases = {
      {"project not found", 404, R"({"message":"404 Project Not Found"})", "HTTP status 404"},
      {"not JSON", 200, "<html>", "cannot read the release list"},
      {"a release without tag", 200, R"([{"name": "x"}])", "cannot read the release list"},
      {"no releases", 200, "[]", "no release of verdrift-public/verdrift-releases found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Scenario scenario;
    Route listing;
    listing.path = kListingPath;
    listing.status = c.status;
    listing.body = c.body;
    scenario.routes.push_back(listing);
    FakeHost host(scenario);
    const auto status = run(host.base_url());
    ASSERT_FALSE(status);
    EXPECT_THAT(status.error().message, HasSubstr(c.error));
  }
  expect_executable_unchanged();
}

// What an update killed half-way left beside the executable goes on the next run, even one
// that finds nothing to install; a temporary file of a process still running stays.
TEST_F(SelfUpdaterTest, EveryRunRemovesWhatAnInterruptedUpdateLeft) {
  // Yields the id of a process that has surely ended. The child leaves through _exit, so it runs
  // none of the test program's exit handlers, and waitpid reaps it, as an unreaped child would
  // still count as an existing process.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // The process id inside the file name tells the updater whose file it is: this one belongs to
  // the ended child, the next one to the test process, which is still running.
  const std::string left = ".verdrift.tmp." + std::to_string(gone) + ".0";
  const std::string running = ".verdrift.tmp." + std::to_string(::getpid()) + ".1";
  write_text(dir_.path() / left, "half an executable");
  write_text(dir_.path() / running, "an update under way");
  // A host without routes: the listing fails and so does the run, yet the leftover must be gone.
  // The cleaning therefore cannot depend on a successful update.
  FakeHost host(Scenario{});

  EXPECT_FALSE(run(host.base_url()));

  EXPECT_FALSE(fs::exists(dir_.path() / left));
  EXPECT_TRUE(fs::exists(dir_.path() / running));
  // expect_executable_unchanged() would not do here, as the file of the running process stays
  // beside the executable and the folder holds two entries.
  EXPECT_EQ(read_text(executable_), kOldExecutable);
}

// The settings the program really uses bound the listing, so a start without network
// is not held up for long.
TEST_F(SelfUpdaterTest, NoNetworkFailsWithinTheListingBound) {
  // Makes a scenario with the listing as its one route, failing in the given way.
  const auto listing_that = [](fake_host::Failure failure, std::string body) {
    Route listing;
    listing.path = kListingPath;
    listing.body = std::move(body);
    listing.failure = failure;
    Scenario scenario;
    scenario.routes.push_back(listing);
    return scenario;
  };
  FakeHost hanging(listing_that(fake_host::Failure::Hang, ""));
  // Once complete, this body is a valid empty list, as JSON allows leading spaces, and would end
  // in "no release found". The expected "cannot list releases" thus shows that the deadline struck
  // first.
  FakeHost trickling(listing_that(fake_host::Failure::Trickle, std::string(200, ' ') + "[]"));
  std::string closed_port;
  {
    // The host is gone at the end of this block while its address is kept, which gives a local
    // port with nobody behind it.
    FakeHost gone(Scenario{});
    closed_port = gone.base_url();
  }
  const auto program_settings = default_settings();
  ASSERT_TRUE(program_settings) << program_settings.error().message;

  // Four ways to have no usable network: a refused connection, a name that does not resolve
  // (.invalid is reserved for that), a host that accepts and stays silent, and one that sends too
  // slowly.
  for (const std::string& base_url : {closed_port, std::string("http://verdrift-releases.invalid"),
                                      hanging.base_url(), trickling.base_url()}) {
    SCOPED_TRACE(base_url);
    auto settings = settings_for(base_url);
    // Takes only the listing limits from the program. The two-second limits of settings_for()
    // would make the test pass whatever the program uses.
    settings.listing_http = program_settings->listing_http;
    auto updater = SelfUpdater::build(settings, console_);
    ASSERT_TRUE(updater);
    const auto started = std::chrono::steady_clock::now();
    const auto status = updater->update();
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(status);
    EXPECT_THAT(status.error().message, HasSubstr("cannot list releases"));
    // The program's 3 s listing deadline, not the 20 s the trickle takes or a hang.
    EXPECT_LT(elapsed, 15s);
  }
  expect_executable_unchanged();
}

TEST_F(SelfUpdaterTest, SettingsThatCannotWorkFailToBuild) {
  // Each entry spoils one field of otherwise working settings, so the error text can be tied to
  // that field.
  const std::vector<std::pair<std::function<void(SelfUpdateSettings&)>, const char*>> cases = {
      {[](SelfUpdateSettings& s) { s.public_key.clear(); }, "no release verification key"},
      {[](SelfUpdateSettings& s) { s.public_key = "bm90IGEga2V5"; }, "not a minisign public key"},
      {[](SelfUpdateSettings& s) { s.current_version = "0.1"; }, "not a semantic version"},
  };
  for (const auto& [change, error] : cases) {
    // build() alone has to refuse; update() is not called, so the address is not put to use.
    auto settings = settings_for("http://127.0.0.1:1");
    change(settings);
    const auto updater = SelfUpdater::build(settings, console_);
    ASSERT_FALSE(updater);
    EXPECT_THAT(updater.error().message, HasSubstr(error));
  }
}

}  // namespace
}  // namespace verdrift::self_update
