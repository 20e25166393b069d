/*
 * Checks the services parser on its own and together with the writer. Tables of hand-written YAML
 * pin down what is read and which message, often with line and column, refuses the rest. A
 * separate test bounds how much text aliases may repeat. The remaining tests start from one entry
 * in many layouts or from a configuration of awkward texts, which is written, read back and
 * compared, and finally damaged at random. There the rule is that text is either refused with an
 * explanation or read into services that survive another round through the writer.
 */
#include "config/services_config_parser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/services_config_writer.hpp"
#include "unicode/utf8.hpp"

namespace verdrift::config {
namespace {

using ::testing::HasSubstr;

ServiceConfigContract gitlab_entry(std::string name, std::uint64_t id) {
  return {name, "https://qa/" + name, "https://prod/" + name,
          GitlabRepositoryConfigContract{"https://gitlab.example.com", id}};
}

// The service name is used again as the project name, with `acme` as the owner.
ServiceConfigContract github_entry(std::string name) {
  return {name, "https://qa/" + name, "https://prod/" + name,
          GithubRepositoryConfigContract{"https://api.github.com", "acme", name}};
}

// Everything here is valid YAML that the writer need not produce, so these cases stand for files
// edited by people.
TEST(ParseServicesConfig, ReadsHandWrittenFilesInOtherValidStyles) {
  struct Case {
    const char* label;
    std::string text;
    ServicesConfigContract expected;
  };
  // Each case mixes several features. In the long one `type` comes last, so the repository kind is
  // known only after its other keys have been seen. In the alias case the second entry is a replay
  // of the first and both are kept. Among the ids, 0x1F gives 31, +0o17 gives 15, and
  // 18446744073709551615 is the top of the 64-bit range. The name 123 stays text although it looks
  // like a number.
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
         gitlab_entry("123", 15),
         gitlab_entry("max", 18446744073709551615u)}}},
      {"windows line endings",
       "services:\r\n  - name: a\r\n    qa_url: https://qa/a\r\n    prod_url: https://prod/a\r\n"
       "    repository:\r\n      type: gitlab\r\n      repository_url: https://gitlab.example.com\r\n"
       "      project_id: 3\r\n",
       {{gitlab_entry("a", 3)}}},
  };
  for (const auto& c : cases) {
    const auto result = parse_services_config(c.text);
    // Must come before the dereference below. The streamed label and error are built only on
    // failure, when an error exists.
    ASSERT_TRUE(result) << c.label << ": " << result.error();
    EXPECT_EQ(*result, c.expected) << c.label;
  }
}

std::string with_entry(const std::string& entry) { return "services:\n" + entry; }

// Inserts the id unquoted and unchecked, so that the case itself decides whether YAML sees a
// number, quoted text, a tagged value, a mapping or nothing.
std::string gitlab_with_id(const std::string& id) {
  return with_entry(
      "  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n      type: gitlab\n"
      "      repository_url: u\n      project_id: " +
      id + "\n");
}

// Covers three layers: syntax errors of YAML itself, limits on anchors and depth, and breaches of
// the services format. The expected part of the message shows which layer spoke.
TEST(ParseServicesConfig, RejectsEveryBreachOfTheFormatWithItsPlace) {
  struct Case {
    const char* label;
    std::string text;
    std::string error;  // a part of the message
  };
  // A valid repository for cases whose fault lies elsewhere in the entry. It ends in a line feed,
  // so it must be the last key of a block entry.
  const std::string repo = "    repository: {type: gitlab, repository_url: u, project_id: 1}\n";
  const std::vector<Case> cases = {
      {"not yaml", "services: [\n", "did not find expected node content at line 2, column 1"},
      {"a stray comma", ",", "did not find expected node content at line 1, column 1"},
      {"a control character", "services: []\n# \x01\n",
       "control characters are not allowed at line 2, column 3"},
      {"an anchored stray comma", "&a ,", "at line 1, column 4"},
      {"a stray comma in a second document", "services: []\n---\n,", "at line 3, column 1"},
      {"syntax error after a breach", "services: x\n---\n,", "at line 3, column 1"},
      {"unknown anchor", "services: [*e]\n", "unknown anchor `e` at line 1, column 12"},
      {"anchor used inside itself", "services: &e [*e]\n", "unknown anchor `e`"},
      {"nested too deep", "services: " + std::string(300, '[') + std::string(300, ']'),
       "nested deeper than 256 levels at line 1, column 266"},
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
      {"name tagged as a number",
       with_entry("  - name: !!int 5\n    qa_url: q\n    prod_url: p\n" + repo),
       "expected text, found a value tagged `tag:yaml.org,2002:int`"},
      {"tag holding escapes",
       with_entry("  - name: !<%1b%5d0;owned%07> x\n    qa_url: q\n    prod_url: p\n" + repo),
       "found a value tagged `␛]0;owned␇`"},
      {"type holding escapes",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: \"\\e[2J\\x9b\"}\n"),
       "unknown variant `␛[2J\uFFFD`, expected"},
      {"repository is text",
       with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: x\n"),
       "services[0].repository: expected a mapping"},
      {"no type",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {repository_url: u}\n"),
       "missing key `type`"},
      {"type in mixed case",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: GitLab, repository_url: u, project_id: 1}\n"),
       "services[0].repository.type: unknown variant `GitLab`, expected `gitlab` or `github`"},
      {"unknown type",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: bitbucket}\n"),
       "unknown variant `bitbucket`, expected `gitlab` or `github`"},
      {"type null",
       with_entry("  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: }\n"),
       "unknown variant null, expected `gitlab` or `github`"},
      {"gitlab without project_id",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: gitlab, repository_url: u}\n"),
       "missing key `project_id`"},
      {"github without owner",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: github, repository_url: u, project_name: n}\n"),
       "missing key `owner`"},
      {"id double quoted", gitlab_with_id("\"42\""),
       "project_id: expected an unsigned 64-bit integer, found quoted text `42`"},
      {"id single quoted", gitlab_with_id("'42'"), "found quoted text `42`"},
      {"id tagged as text", gitlab_with_id("!!str 42"), "found a tagged value `42`"},
      {"id negative", gitlab_with_id("-1"), "found `-1`"},
      {"id float", gitlab_with_id("4.2"), "found `4.2`"},
      {"id exponent", gitlab_with_id("1e3"), "found `1e3`"},
      {"id with underscores", gitlab_with_id("1_000"), "found `1_000`"},
      {"id leading zero", gitlab_with_id("0042"), "found `0042` (ambiguous leading zero)"},
      {"id overflows", gitlab_with_id("18446744073709551616"),
       "`18446744073709551616` does not fit an unsigned 64-bit integer"},
      {"id overflows in hex", gitlab_with_id("0x10000000000000000"), "does not fit"},
      {"id empty", gitlab_with_id(""), "found null"},
      {"id bare sign", gitlab_with_id("+"), "found `+`"},
      {"id text", gitlab_with_id("forty-two"), "found `forty-two`"},
      {"id mapping", gitlab_with_id("{a: 1}"), "found a mapping"},
      {"root key twice", "services: []\nservices: []\n",
       "configuration: duplicate key `services` at line 2, column 1"},
      {"entry key twice",
       with_entry("  - name: a\n    name: b\n    qa_url: q\n    prod_url: p\n" + repo),
       "services[0]: duplicate key `name` at line 3, column 5"},
      {"quoted and plain key twice",
       with_entry("  - name: a\n    \"name\": b\n    qa_url: q\n    prod_url: p\n" + repo),
       "duplicate key `name`"},
      {"unknown key twice",
       with_entry("  - {x: 1, x: 2, name: a, qa_url: q, prod_url: p,\n" + repo + "}"),
       "duplicate key `x`"},
      {"repository key twice",
       with_entry(
           "  - name: a\n    qa_url: q\n    prod_url: p\n    repository: {type: gitlab, type: github, repository_url: u, project_id: 1}\n"),
       "services[0].repository: duplicate key `type`"},
      {"second entry broken",
       with_entry(
           "  - {name: a, qa_url: q, prod_url: p, repository: {type: gitlab, repository_url: u, project_id: 1}}\n  - {name: b}\n"),
       "services[1]: missing key `qa_url`"},
  };
  for (const auto& c : cases) {
    const auto result = parse_services_config(c.text);
    // The error may be read only when there is no value, so a text accepted by mistake ends the
    // test here with its label.
    ASSERT_FALSE(result) << c.label;
    EXPECT_THAT(result.error(), HasSubstr(c.error)) << c.label;
  }
}

// Two sides of the same limit: a large node repeated many times must be refused, while a small one
// shared by many entries must still be read.
TEST(ParseServicesConfig, AliasesCannotMakeASmallFileHuge) {
  // Each alias replays a 4 KiB entry; a few thousand of them would be a hundred megabytes.
  std::string text = "e: &e {name: " + std::string(4096, 'n') +
                     ", qa_url: q, prod_url: p,\n"
                     "  repository: {type: gitlab, repository_url: u, project_id: 1}}\n"
                     "services: [";
  // Four characters per alias add about 20,000 to the text, but replaying the name alone would
  // yield 5000 times 4096, or 20,480,000 characters. The comma left before the closing bracket is
  // allowed in a flow sequence.
  for (int i = 0; i < 5000; ++i) text += "*e, ";
  text += "]\n";
  const auto result = parse_services_config(text);
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error(), HasSubstr("aliases repeat more than the text holds at line 3"));

  // Reusing one repository mapping for every entry stays well inside the limit.
  std::string shared =
      "repo: &r {type: github, repository_url: u, owner: o, project_name: n}\n"
      "services:\n";
  // Here an alias repeats a mapping of about 60 characters from a line nearly as long, so the
  // repeated part grows no faster than the text itself.
  for (int i = 0; i < 2000; ++i) {
    shared += "  - {name: s" + std::to_string(i) + ", qa_url: q, prod_url: p, repository: *r}\n";
  }
  const auto reused = parse_services_config(shared);
  ASSERT_TRUE(reused) << reused.error();
  EXPECT_EQ(reused->services.size(), 2000u);
  // The last entry is the one to check, since it is read after 1999 earlier uses of the alias. The
  // wrapping gives both sides of the comparison the same type.
  EXPECT_EQ(reused->services.back().repository,
            RepositoryConfigContract(GithubRepositoryConfigContract{"u", "o", "n"}));
}

ServicesConfigContract hard_texts() {
  // Written bare, many of these would come back as something else: `true`, `0x1F`, `~` and the
  // empty text could be taken for a boolean, a number or null, ` padded ` would lose its spaces,
  // `a: b` would be a mapping and `#tag` a comment. `a:b` and `key#x` are the harmless near
  // misses. Others hold line breaks, control characters or a byte order mark. The explicit length
  // 3 keeps the zero byte and the `l` behind it.
  const std::vector<std::string> texts = {"billing",
                                          "true",
                                          "0x1F",
                                          "~",
                                          " padded ",
                                          "multi\nline",
                                          "a: b",
                                          "#tag",
                                          "tab\there",
                                          "q\"b\\s",
                                          "del\x7F",
                                          "nel\xC2\x85",
                                          "ls\xE2\x80\xA8",
                                          "bom\xEF\xBB\xBF",
                                          "Zürich ☕",
                                          "",
                                          "a:b",
                                          "key#x",
                                          "o'brien",
                                          "https://qa.example.com/x?y=1#z",
                                          std::string("n\0l", 3)};
  ServicesConfigContract config;
  // Alternates even and odd, as 0, 1, 8, 57, 400, and so picks the repository kind for each text
  // while also giving ids of growing length.
  std::uint64_t id = 0;
  for (const auto& text : texts) {
    // Between them the branches place awkward text in each text field of an entry and of both
    // repository kinds.
    if (id % 2 == 0) {
      config.services.push_back(
          {text, "https://qa/x", text, GitlabRepositoryConfigContract{text, id}});
    } else {
      config.services.push_back(
          {text, text, "p", GithubRepositoryConfigContract{text, text, text}});
    }
    id = id * 7 + 1;
  }
  return config;
}

TEST(ParseServicesConfig, ReadsBackEveryTextTheWriterProduces) {
  for (const auto& config : {ServicesConfigContract{}, hard_texts()}) {
    // value() throws if the writer reports a failure, which would fail the test at this point.
    const std::string text = serialize_services_config(config).value();
    const auto result = parse_services_config(text);
    ASSERT_TRUE(result) << text << "\n" << result.error();
    // Compares whole configurations, so the order of the services and the kind of each repository
    // must survive too.
    EXPECT_EQ(*result, config);
  }
}

// Layouts that people and other tools produce for the same entry.
TEST(ParseServicesConfig, ReadsTheSameEntryInEveryLayout) {
  const std::string entry =
      "  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n      type: gitlab\n"
      "      repository_url: u\n      project_id: 1\n";
  // Everything after the name line, which lets the quoting cases replace that line and keep the
  // rest.
  const std::string fields = entry.substr(entry.find("    qa_url"));
  // `  - name: a` has 11 characters, so cutting there puts the comment behind the value and before
  // the line feed. `\x61` is the letter a, and `>-` folds its block and drops the final line
  // break, so those spellings give the same name. The byte order mark and the unknown key `other`
  // must leave no trace in the result.
  const std::vector<std::pair<const char*, std::string>> layouts = {
      {"written layout", "services:\n" + entry},
      {"comment and blank lines", "# mine\n\nservices:\n  # first\n" + entry + "   \n#end"},
      {"windows line ends",
       "services:\r\n  - name: a\r\n    qa_url: q\r\n    prod_url: p\r\n"
       "    repository:\r\n      type: gitlab\r\n      repository_url: u\r\n"
       "      project_id: 1\r\n"},
      {"no final line feed", "services:\n" + entry.substr(0, entry.size() - 1)},
      {"dash in the first column",
       "services:\n- name: a\n  qa_url: q\n  prod_url: p\n  repository:\n"
       "    type: gitlab\n    repository_url: u\n    project_id: 1\n"},
      {"comment after a value", "services:\n" + entry.substr(0, 11) + " # c" + entry.substr(11)},
      {"document marker", "---\nservices:\n" + entry},
      {"byte order mark", "\xEF\xBB\xBFservices:\n" + entry},
      {"deeper indentation",
       "services:\n    - name: a\n      qa_url: q\n      prod_url: p\n"
       "      repository: {type: gitlab, repository_url: u, project_id: 1}\n"},
      {"type last",
       "services:\n  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n"
       "      repository_url: u\n      project_id: 1\n      type: gitlab\n"},
      {"single quotes", "services:\n  - name: 'a'\n" + fields},
      {"double quotes", "services:\n  - name: \"a\"\n" + fields},
      {"escaped in double quotes", "services:\n  - name: \"\\x61\"\n" + fields},
      {"folded block", "services:\n  - name: >-\n      a\n" + fields},
      {"trailing unknown key", "services:\n" + entry + "other: 1\n"},
  };
  for (const auto& [label, text] : layouts) {
    const auto result = parse_services_config(text);
    ASSERT_TRUE(result) << label << ": " << result.error();
    // Ensures that the element read next exists and that no layout yields an extra one.
    ASSERT_EQ(result->services.size(), 1u) << label;
    // The outer parentheses are needed: the preprocessor would take the commas inside the braces
    // as separators between macro arguments.
    EXPECT_EQ(result->services[0],
              (ServiceConfigContract{"a", "q", "p", GitlabRepositoryConfigContract{"u", 1}}))
        << label;
  }
}

// The written layout moved two columns left, the dash in the first column.
std::string compact(const std::string& text) {
  // Lines that start with two spaces lose them and others stay, so nesting is preserved: `
  // qa_url` keeps two spaces and remains inside its entry.
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    // With position 0 as the limit, the search looks only at the start of the line.
    if (line.rfind("  ", 0) == 0) line.erase(0, 2);
    out += line + "\n";
    // Steps over the line feed just found, so the text passed in has to end with one.
    start = end + 1;
  }
  return out;
}

// Random edits of a written file: the reader either refuses the text with a place or reads
// services that the writer writes and the reader reads back unchanged.
TEST(ParseServicesConfig, RandomEditsAreReadConsistentlyOrRefusedWithAPlace) {
  const std::string written = serialize_services_config(hard_texts()).value();
  // Starting from both dash columns lets the edits hit either indentation.
  const std::vector<std::string> bases = {written, compact(written)};
  const std::string alphabet = " \n\t\r\"\\'#:-,[]{}&*!|>%@`~?+.0123456789abenrtuxyABF\x7F";
  // Longer pieces that single characters would rarely form: line and paragraph breaks, comments,
  // escapes, and also an anchor, an alias and a document marker, which bring the YAML machinery
  // into play.
  const std::vector<std::string> pieces = {
      "\xC2\x85", "\xE2\x80\xA8", "\xEF\xBB\xBF", "é",     "\n# c\n", " # c", "\r\n", "\n\n",
      "- ",       "  ",           "\n  \n",       "\\x41", "\\u00e9", "&a ",  "*a",   "---\n"};
  // A fixed seed and plain `%` instead of a library distribution give the same texts on each run,
  // so a reported failure can be repeated.
  std::mt19937 random(20261216);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string text = bases[random() % bases.size()];
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // One more position than there are bytes, so that insertion can also append; the other two
      // edits do nothing at that last position.
      const std::size_t at = random() % (text.size() + 1);
      std::string piece(1, alphabet[random() % alphabet.size()]);
      // Replaces the single character in about one of four edits. It is drawn first in either
      // case.
      if (random() % 4 == 0) piece = pieces[random() % pieces.size()];
      switch (random() % 3) {
        case 0:
          text.insert(at, piece);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text.replace(at, 1, piece);
          break;
      }
    }
    // Erasing or replacing one byte may leave half a character behind. Such rounds count as
    // neither accepted nor refused.
    if (!unicode::is_valid_utf8(text)) continue;
    const auto read = parse_services_config(text);
    if (!read) {
      ++refused;
      // Messages about a wrong kind or number of nodes may be recognised by `found` alone; other
      // refusals must give a line and a column.
      EXPECT_THAT(read.error(), ::testing::ContainsRegex("(at line [0-9]+, column [0-9]+|found)"))
          << text;
      continue;
    }
    ++accepted;
    // The edited text may differ from the writer's layout, so it is not compared itself. What
    // counts is that the services read from it stay the same after being written and read once
    // more.
    const auto again = parse_services_config(serialize_services_config(*read).value());
    ASSERT_TRUE(again) << text;
    ASSERT_EQ(*again, *read) << text;
  }
  // Both counts guard the test itself: if nearly all edits were refused, or nearly all accepted,
  // one of the two branches above would hardly be tried.
  EXPECT_GT(accepted, 300);
  EXPECT_GT(refused, 300);
}

}  // namespace
}  // namespace verdrift::config
