/*
 * Checks the optional list of environments in a services file, both when it is read and when it is
 * written. Small YAML texts go through parse_services_config, which must give back the entries in
 * file order or an error naming the place at fault. Configurations built in code go through
 * serialize_services_config and back through the parser, so the two sides have to agree on one
 * format. The cases share a service skeleton whose line numbers the expected messages depend on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/services_config_parser.hpp"
#include "config/services_config_writer.hpp"

namespace verdrift::config {
namespace {

using ::testing::HasSubstr;

// Indented by four spaces to stay inside the service entry, and valid by itself, so a refusal
// comes from the keys under test.
const std::string kRepository =
    "    repository: {type: gitlab, repository_url: https://gitlab.example.com, project_id: 101}\n";

std::string service_with(const std::string& keys) {
  return "services:\n  - name: payments-api\n" + keys + kRepository;
}

std::vector<EnvironmentConfigContract> four_stages() {
  return {{"dev", "https://dev/v"},
          {"qa", "https://qa/v"},
          {"staging", "https://staging/v"},
          {"production", "https://prod/v"}};
}

TEST(ServicesConfigPipeline, ReadsEnvironmentsInOrderBesideOrInsteadOfTheTwoUrls) {
  // Three entries are flow mappings and staging is a block mapping; both spellings must read
  // alike.
  const std::string list =
      "    environments:\n"
      "      - {name: dev, url: https://dev/v}\n"
      "      - {name: qa, url: https://qa/v}\n"
      "      - name: staging\n"
      "        url: https://staging/v\n"
      "      - {name: production, url: https://prod/v}\n";
  struct Case {
    const char* label;
    std::string text;
    std::string qa_url;
    std::string prod_url;
  };
  // An omitted URL is expected as empty text. In the last case qa_url holds the address of dev: it
  // has to match some environment, not the one called qa.
  const std::vector<Case> cases = {
      {"environments alone", service_with(list), "", ""},
      {"with matching urls for older readers",
       service_with("    qa_url: https://qa/v\n    prod_url: https://prod/v\n" + list),
       "https://qa/v", "https://prod/v"},
      {"with only one of the urls", service_with("    qa_url: https://dev/v\n" + list),
       "https://dev/v", ""},
  };
  for (const auto& c : cases) {
    const auto config = parse_services_config(c.text);
    ASSERT_TRUE(config) << c.label << ": " << config.error();
    ASSERT_EQ(config->services.size(), 1u) << c.label;
    const auto& entry = config->services[0];
    // Vector equality also compares positions, so a reordered list fails.
    EXPECT_EQ(entry.environments, four_stages()) << c.label;
    EXPECT_EQ(entry.qa_url, c.qa_url) << c.label;
    EXPECT_EQ(entry.prod_url, c.prod_url) << c.label;
  }
}

TEST(ServicesConfigPipeline, RefusesBrokenPipelinesWithTheirPlace) {
  struct Case {
    const char* label;
    std::string keys;
    std::string error;  // a part of the message
  };
  const std::vector<Case> cases = {
      {"one environment", "    environments: [{name: qa, url: q}]\n",
       "services[0].environments: expected at least two environments, found 1 at line 3"},
      {"no environment", "    environments: []\n", "expected at least two environments, found 0"},
      {"not a list", "    environments: qa\n",
       "services[0].environments: expected a sequence, found `qa`"},
      {"an entry that is text", "    environments: [qa, {name: p, url: p}]\n",
       "services[0].environments[0]: expected a mapping, found `qa`"},
      {"missing url", "    environments: [{name: qa, url: q}, {name: production}]\n",
       "services[0].environments[1]: missing key `url`"},
      {"missing name", "    environments: [{url: q}, {name: production, url: p}]\n",
       "services[0].environments[0]: missing key `name`"},
      {"a number as url", "    environments: [{name: qa, url: q}, {name: p, url: !!int 5}]\n",
       "services[0].environments[1].url: expected text"},
      {"a name twice",
       "    environments:\n      - {name: qa, url: q}\n      - {name: prod, url: p}\n"
       "      - {name: qa, url: r}\n",
       "services[0].environments[2].name: duplicate environment name `qa` at line 6, column 9"},
      {"a key twice", "    environments: [{name: a, name: b, url: q}, {name: p, url: p}]\n",
       "services[0].environments[0]: duplicate key `name`"},
      {"qa_url matching no environment",
       "    qa_url: https://old-qa/v\n    environments: [{name: qa, url: q}, {name: p, url: p}]\n",
       "services[0].qa_url: service `payments-api`: not the url of any of its environments at "
       "line 3, column 13"},
      {"prod_url matching no environment",
       "    prod_url: x\n    environments: [{name: qa, url: q}, {name: p, url: p}]\n",
       "services[0].prod_url: service `payments-api`: not the url"},
      {"without environments the urls stay required", "    qa_url: q\n",
       "services[0]: missing key `prod_url`"},
  };
  for (const auto& c : cases) {
    const auto result = parse_services_config(service_with(c.keys));
    ASSERT_FALSE(result) << c.label;
    EXPECT_THAT(result.error(), HasSubstr(c.error)) << c.label;
  }
}

TEST(ServicesConfigPipeline, TheWriterKeepsTheListItsOrderAndTheUrlsThatWereThere) {
  // Empty URLs stand for keys that were absent, so the writer must leave them out.
  ServiceConfigContract pipeline{"payments-api", "", "",
                                 GitlabRepositoryConfigContract{"https://gitlab.example.com", 101},
                                 four_stages()};
  ServiceConfigContract kept_urls = pipeline;
  kept_urls.name = "ledger";
  // These two must equal URLs in the list, or the parser would refuse the text at the end.
  kept_urls.qa_url = "https://qa/v";
  kept_urls.prod_url = "https://prod/v";
  const ServiceConfigContract plain{
      "shop", "https://qa/shop", "https://prod/shop",
      GithubRepositoryConfigContract{"https://api.github.com", "acme", "shop"}};
  const ServicesConfigContract config{{pipeline, kept_urls, plain}};

  const auto text = serialize_services_config(config);
  ASSERT_TRUE(text) << text.error();
  // The name is followed at once by `environments:`, which rules out empty qa_url and prod_url
  // lines.
  EXPECT_THAT(*text, HasSubstr("  - name: payments-api\n"
                               "    environments:\n"
                               "      - name: dev\n"
                               "        url: https://dev/v\n"
                               "      - name: qa\n"
                               "        url: https://qa/v\n"
                               "      - name: staging\n"
                               "        url: https://staging/v\n"
                               "      - name: production\n"
                               "        url: https://prod/v\n"
                               "    repository:\n"));
  EXPECT_THAT(*text, HasSubstr("  - name: ledger\n"
                               "    qa_url: https://qa/v\n"
                               "    prod_url: https://prod/v\n"
                               "    environments:\n"));
  const auto read = parse_services_config(*text);
  ASSERT_TRUE(read) << read.error();
  // Covers `shop` as well, which has no list and needs both its URLs.
  EXPECT_EQ(*read, config);
}

}  // namespace
}  // namespace verdrift::config
