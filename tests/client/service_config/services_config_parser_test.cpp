/*
 * Checks the services parser against hand-written YAML, first with texts it must read and then
 * with texts it must refuse. Both tests walk a table of labelled cases: an accepted text is
 * compared with a whole expected configuration, a refused one with part of its error message.
 * Small helpers build the expected entries and wrap an entry or an id in the lines around it. The
 * messages are part of what is tested, as they name the path, such as `services[0].name`, and
 * often the line and column.
 */
#include "client/service_config/services_config_parser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verdrift::client::service_config {
namespace {

using ::testing::HasSubstr;

ServiceConfigContract gitlab_entry(std::string name, std::uint64_t id) {
  return {name, "https://qa/" + name, "https://prod/" + name,
          GitlabRepositoryConfigContract{"https://gitlab.example.com", id}};
}

// The name doubles as the project name and the owner is fixed, so the YAML of a case must say
// `acme` and repeat the service name.
ServiceConfigContract github_entry(std::string name) {
  return {name, "https://qa/" + name, "https://prod/" + name,
          GithubRepositoryConfigContract{"https://api.github.com", "acme", name}};
}

// The styles go beyond what one layout would need: a reader that relied on key order, on block
// style or on unquoted keys would fail here.
TEST(ParseServicesConfig, ReadsHandWrittenFilesInOtherValidStyles) {
  struct Case {
    const char* label;
    std::string text;
    ServicesConfigContract expected;
  };
  // The expected values show the rules. Unknown keys are ignored at the root, in an entry and in a
  // repository, even `owner` on a gitlab one. An aliased entry counts again, so two services may
  // share a name. A bare 123 is read as the text `123`. Ids may be hex or octal with a plus sign:
  // 0x1F is 16 + 15 = 31 and +0o17 is 8 + 7 = 15. The largest id is 2^64 - 1.
  const std::vector<Case> cases = {
      {"empty sequence", "services: []\n", {}},
      {"comments, type last, extra keys everywhere, document markers",
       "%YAML 1.2\n"
       "---\n"
       "# tracked services\n"
       "owner_team: platform   # ignored\n"
       "services:\n"
       "- name: billing  # the money one\n"
       "  comment: an extra key\n"
       "  qa_url: https://qa/billing\n"
       "  prod_url: https://prod/billing\n"
       "  repository:\n"
       "    repository_url: https://gitlab.example.com\n"
       "    project_id: 42\n"
       "    owner: ignored for gitlab\n"
       "    type: gitlab\n"
       "...\n",
       {{gitlab_entry("billing", 42)}}},
      {"flow mappings and quoted keys",
       "{services: [{\"name\": shop, qa_url: 'https://qa/shop', prod_url: \"https://prod/shop\",\n"
       "  repository: {type: github, repository_url: https://api.github.com, owner: acme,\n"
       "  project_name: shop}}]}\n",
       {{github_entry("shop")}}},
      {"anchors and aliases",
       "repos:\n"
       "  gl: &gl {type: gitlab, repository_url: https://gitlab.example.com, project_id: 7}\n"
       "services:\n"
       "  - &first\n"
       "    name: a\n"
       "    qa_url: https://qa/a\n"
       "    prod_url: https://prod/a\n"
       "    repository: *gl\n"
       "  - *first\n",
       {{gitlab_entry("a", 7), gitlab_entry("a", 7)}}},
      {"scalar styles for text, hex and octal ids, largest id",
       "services:\n"
       "  - name: 'it''s'\n"
       "    qa_url: |-\n"
       "      https://qa/x\n"
       "    prod_url: !!str https://prod/x\n"
       "    repository: {type: \"gitlab\", repository_url: https://gitlab.example.com, "
       "project_id: 0x1F}\n"
       "  - {name: 123, qa_url: https://qa/123, prod_url: https://prod/123,\n"
       "     repository: {type: gitlab, repository_url: https://gitlab.example.com,"
       " project_id: +0o17}}\n"
       "  - {name: max, qa_url: https://qa/max, prod_url: https://prod/max,\n"
       "     repository: {type: gitlab, repository_url: https://gitlab.example.com,"
       " project_id: 18446744073709551615}}\n",
       {{{"it's", "https://qa/x", "https://prod/x",
          GitlabRepositoryConfigContract{"https://gitlab.example.com", 31}},
         gitlab_entry("123", 15), gitlab_entry("max", 18446744073709551615u)}}},
      {"windows line endings",
       "services:\r\n  - name: a\r\n    qa_url: https://qa/a\r\n    prod_url: https://prod/a\r\n"
       "    repository:\r\n      type: gitlab\r\n      repository_url: https://gitlab.example.com\r\n"
       "      project_id: 3\r\n",
       {{gitlab_entry("a", 3)}}},
  };
  for (const auto& c : cases) {
    const auto result = parse_services_config(c.text);
    // Stops at the first refused text, because the comparison below needs a value. The message,
    // with its call to error(), is evaluated only when the check fails.
    ASSERT_TRUE(result) << c.label << ": " << result.error();
    EXPECT_EQ(*result, c.expected) << c.label;
  }
}

std::string with_entry(const std::string& entry) { return "services:\n" + entry; }

// The id goes in as raw YAML, so an argument can carry quotes, a tag or a whole flow mapping; an
// empty one leaves the key with a null value.
std::string gitlab_with_id(const std::string& id) {
  return with_entry(
      "  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n      type: gitlab\n"
      "      repository_url: u\n      project_id: " +
      id + "\n");
}

// Each text breaks one rule, and the expected part of the message tells which rule was reported.
// That matters where several keys are absent, as in a repository holding just an unknown type.
TEST(ParseServicesConfig, RejectsEveryBreachOfTheFormatWithItsPlace) {
  struct Case {
    const char* label;
    std::string text;
    std::string error;  // a part of the message
  };
  // A complete repository on one line, indented to sit beside `name`. Cases about other keys
  // append it so that the repository cannot be the cause of the error.
  const std::string repo = "    repository: {type: gitlab, repository_url: u, project_id: 1}\n";
  const std::vector<Case> cases = {
      {"not yaml", "services: [\n", "end of sequence flow not found"},
      {"empty file", "", "expected exactly one YAML document, found 0"},
      {"only a comment", "# nothing\n", "found 0"},
      {"two documents", "services: []\n---\nservices: []\n", "found 2"},
      {"empty second document", "services: []\n---\n", "found 2"},
      {"root is a sequence", "- services\n", "configuration: expected a mapping, found a sequence"},
      {"root is text", "hello\n", "expected a mapping, found `hello`"},
      {"no services key", "service: []\n", "configuration: missing key `services` at line 1"},
      {"services null", "services:\n", "services: expected a sequence, found null"},
      {"services a mapping", "services: {a: b}\n", "expected a sequence, found a mapping"},
      {"entry is text", with_entry("  - billing\n"), "services[0]: expected a mapping"},
      {"missing prod_url", with_entry("  - name: a\n    qa_url: q\n" + repo),
       "services[0]: missing key `prod_url` at line 2, column 5"},
      {"missing name", with_entry("  - qa_url: q\n    prod_url: p\n" + repo), "missing key `name`"},
      {"missing repository", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n"),
       "missing key `repository`"},
      {"name is null", with_entry("  - name:\n    qa_url: q\n    prod_url: p\n" + repo),
       "services[0].name: expected text, found null"},
      {"name is tilde", with_entry("  - name: ~\n    qa_url: q\n    prod_url: p\n" + repo),
       "expected text, found null"},
      {"name is a sequence", with_entry("  - name: [a]\n    qa_url: q\n    prod_url: p\n" + repo),
       "expected text, found a sequence"},
      {"name tagged as a number", with_entry("  - name: !!int 5\n    qa_url: q\n    prod_url: p\n" + repo),
       "expected text, found a value tagged `tag:yaml.org,2002:int`"},
      {"repository is text", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: x\n"),
       "services[0].repository: expected a mapping"},
      {"no type", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {repository_url: u}\n"),
       "missing key `type`"},
      {"type in mixed case", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: GitLab, repository_url: u, project_id: 1}\n"),
       "services[0].repository.type: unknown variant `GitLab`, expected `gitlab` or `github`"},
      {"unknown type", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: bitbucket}\n"),
       "unknown variant `bitbucket`, expected `gitlab` or `github`"},
      {"type null", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: }\n"),
       "unknown variant null, expected `gitlab` or `github`"},
      {"gitlab without project_id", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: gitlab, repository_url: u}\n"),
       "missing key `project_id`"},
      {"github without owner", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: github, repository_url: u, project_name: n}\n"),
       "missing key `owner`"},
      {"id double quoted", gitlab_with_id("\"42\""), "project_id: expected an unsigned 64-bit integer, found quoted text `42`"},
      {"id single quoted", gitlab_with_id("'42'"), "found quoted text `42`"},
      {"id tagged as text", gitlab_with_id("!!str 42"), "found a tagged value `42`"},
      {"id negative", gitlab_with_id("-1"), "found `-1`"},
      {"id float", gitlab_with_id("4.2"), "found `4.2`"},
      {"id exponent", gitlab_with_id("1e3"), "found `1e3`"},
      {"id with underscores", gitlab_with_id("1_000"), "found `1_000`"},
      {"id leading zero", gitlab_with_id("0042"), "found `0042` (ambiguous leading zero)"},
      {"id overflows", gitlab_with_id("18446744073709551616"), "`18446744073709551616` does not fit an unsigned 64-bit integer"},
      {"id overflows in hex", gitlab_with_id("0x10000000000000000"), "does not fit"},
      {"id empty", gitlab_with_id(""), "found null"},
      {"id bare sign", gitlab_with_id("+"), "found `+`"},
      {"id text", gitlab_with_id("forty-two"), "found `forty-two`"},
      {"id mapping", gitlab_with_id("{a: 1}"), "found a mapping"},
      {"root key twice", "services: []\nservices: []\n", "configuration: duplicate key `services` at line 2, column 1"},
      {"entry key twice", with_entry("  - name: a\n    name: b\n    qa_url: q\n    prod_url: p\n" + repo),
       "services[0]: duplicate key `name` at line 3, column 5"},
      {"quoted and plain key twice", with_entry("  - name: a\n    \"name\": b\n    qa_url: q\n    prod_url: p\n" + repo),
       "duplicate key `name`"},
      {"unknown key twice", with_entry("  - {x: 1, x: 2, name: a, qa_url: q, prod_url: p,\n" + repo + "}"),
       "duplicate key `x`"},
      {"repository key twice", with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: gitlab, type: github, repository_url: u, project_id: 1}\n"),
       "services[0].repository: duplicate key `type`"},
      {"second entry broken", with_entry("  - {name: a, qa_url: q, prod_url: p, repository: {type: gitlab, repository_url: u, project_id: 1}}\n  - {name: b}\n"),
       "services[1]: missing key `qa_url`"},
  };
  for (const auto& c : cases) {
    const auto result = parse_services_config(c.text);
    // Guards the next line, which may ask for the error only when there is no value.
    ASSERT_FALSE(result) << c.label;
    // Matching a part keeps the table short and leaves the rest of the message free to change.
    EXPECT_THAT(result.error(), HasSubstr(c.error)) << c.label;
  }
}

}  // namespace
}  // namespace verdrift::client::service_config
