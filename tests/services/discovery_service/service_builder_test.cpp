/*
 * Checks how a service name is put into URL templates and how a discovered service becomes a full
 * one. The first table compares plain text results; the second feeds the built URLs to libcurl and
 * compares the parts, so a name that shifts the host or query is caught even when the text looks
 * plausible. The last test covers build_service, which fills both templates and passes their
 * errors on.
 */
#include "services/discovery_service/service_builder.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace verdrift::services::discovery_service {
namespace {

TEST(PopulateUrlTemplate, ReplacesOnlyTheExactPlaceholder) {
  struct Case {
    const char* url_template;
    const char* name;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"https://qa.example.com/{servicename}/version", "billing",
       "https://qa.example.com/billing/version"},
      {"https://{servicename}.qa/{servicename}", "api", "https://api.qa/api"},
      {"https://qa.example.com/version", "billing", "https://qa.example.com/version"},
      {"https://x/{ServiceName}/{service_name}/{ servicename }", "b",
       "https://x/{ServiceName}/{service_name}/{ servicename }"},
      // The inserted name is never expanded again.
      {"https://x/{servicename}", "{servicename}", "https://x/%7Bservicename%7D"},
      {"https://x/{servicename}{servicename}", "ab", "https://x/abab"},
      {"https://x/{servicename", "a", "https://x/{servicename"},
      {"", "a", ""},
  };
  for (const auto& c : cases) {
    // Compares the whole result with the text, so an error in place of a URL fails the row too.
    EXPECT_EQ(populate_url_template(c.url_template, c.name), c.expected)
        << c.url_template << " with " << c.name;
  }
}

// The parts of a URL as libcurl reads them; none when it does not parse.
struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;
  std::string query;
};

std::optional<UrlParts> parse(const std::string& url) {
  // The deleter frees the handle on the early return as well as at the end.
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // Reads one part, or an empty string when the URL lacks it, such as the query of a URL without
  // "?". With flags 0 the path and query stay percent-encoded, which is what the tests compare.
  const auto part = [&](CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(handle.get(), which, &text, 0) != CURLUE_OK) return std::string();
    std::string value(text);
    // libcurl allocated the text, so it goes back through curl_free, after the copy has been made.
    curl_free(text);
    return value;
  };
  return UrlParts{part(CURLUPART_SCHEME), part(CURLUPART_HOST), part(CURLUPART_PATH),
                  part(CURLUPART_QUERY)};
}

// Each name in each place: it lands encoded in the path and query, whole in the host when it
// is one label, and never moves the URL's scheme or host.
TEST(PopulateUrlTemplate, TheNameNeverChangesTheStructureOfTheUrl) {
  struct Name {
    const char* name;
    const char* in_path;  // how it reads in the path and the query
    bool host_label;      // whether it may stand in the host
  };
  // A name fits the host only as a single label: "v1.2" would add a second one, and "-lead" starts
  // with a hyphen. Both still pass unencoded in a path. The ü of "zürich" is encoded as its two
  // UTF-8 bytes, C3 and BC.
  const std::vector<Name> names = {
      {"billing", "billing", true},
      {"a_b", "a_b", true},
      {"Payments API", "Payments%20API", false},
      {"evil.example/#", "evil.example%2F%23", false},
      {"zürich", "z%C3%BCrich", false},
      {"v1.2", "v1.2", false},
      {"-lead", "-lead", false},
      {"a?b=c&d", "a%3Fb%3Dc%26d", false},
      {"user@host:1", "user%40host%3A1", false},
  };
  for (const auto& n : names) {
    const auto in_path =
        populate_url_template("https://qa.example.test/{servicename}/version", n.name);
    ASSERT_TRUE(in_path.has_value()) << n.name;
    const auto path = parse(*in_path);
    ASSERT_TRUE(path.has_value()) << *in_path;
    EXPECT_EQ(path->host, "qa.example.test") << n.name;
    // A slash in the name must not open a new segment: "evil.example/#" has to read
    // /evil.example%2F%23/version.
    EXPECT_EQ(path->path, std::string("/") + n.in_path + "/version") << n.name;

    const auto in_query =
        populate_url_template("http://qa.example.test/version?service={servicename}&x=1", n.name);
    ASSERT_TRUE(in_query.has_value()) << n.name;
    const auto query = parse(*in_query);
    ASSERT_TRUE(query.has_value()) << *in_query;
    EXPECT_EQ(query->scheme, "http");
    EXPECT_EQ(query->host, "qa.example.test") << n.name;
    // The "&" inside "a?b=c&d" must become %26, so that x=1 remains the only other parameter.
    EXPECT_EQ(query->query, std::string("service=") + n.in_path + "&x=1") << n.name;

    const auto in_host = populate_url_template("https://{servicename}.qa.example.test/v", n.name);
    // Unlike the path and query, the host has no encoding to fall back on, so an unfit name must
    // be refused, with an error that mentions the host.
    EXPECT_EQ(in_host.has_value(), n.host_label) << n.name;
    if (in_host) {
      const auto host = parse(*in_host);
      ASSERT_TRUE(host.has_value()) << *in_host;
      EXPECT_EQ(host->host, std::string(n.name) + ".qa.example.test");
      EXPECT_EQ(host->path, "/v");
    } else {
      EXPECT_NE(in_host.error().find("host"), std::string::npos) << n.name;
    }
  }
  EXPECT_FALSE(populate_url_template("https://x/{servicename}/v", "..").has_value())
      << "a step up the path";
}

TEST(BuildService, FillsBothUrlsAndKeepsTheRepositoryOrSaysWhichUrlCannotBeBuilt) {
  // The space at the end of the repository URL is deliberate input: build_service must carry the
  // repository over without trimming it.
  const DiscoveredService discovered{
      "billing", services::GithubRepository{"https://api.github.com ", "acme", "billing"}};
  const auto built = build_service(
      discovered, ServiceVersionParams{"https://qa/{servicename}", "https://prod/{servicename}/v"});
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->name, "billing");
  EXPECT_EQ(built->qa_url, "https://qa/billing");
  EXPECT_EQ(built->prod_url, "https://prod/billing/v");
  const auto& repository = std::get<services::GithubRepository>(built->repository);
  EXPECT_EQ(repository.repository_url, "https://api.github.com ");
  EXPECT_EQ(repository.owner, "acme");
  EXPECT_EQ(repository.project_name, "billing");

  // The QA template takes "my svc" in its path, where it can be encoded; the PROD template needs
  // it in the host and fails.
  const auto spaced = build_service(
      DiscoveredService{"my svc", discovered.repository},
      ServiceVersionParams{"https://qa/{servicename}", "https://{servicename}.prod/v"});
  ASSERT_FALSE(spaced.has_value());
  // rfind with position 0 tests for a prefix, so the message must begin with the URL at fault.
  EXPECT_EQ(spaced.error().rfind("PROD URL: ", 0), 0U) << spaced.error();
}

}  // namespace
}  // namespace verdrift::services::discovery_service
