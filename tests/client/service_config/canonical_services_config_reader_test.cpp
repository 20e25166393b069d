/*
 * Holds the fast reader of the written services layout to the general parser: what the fast one
 * accepts, the general one must accept and read alike. A sample configuration first goes through
 * the writer and then through both readers. Hand-made texts then mark the border between layouts
 * the fast reader takes and those it turns down with an empty result. Last, random edits of
 * written text look for disagreement between the two, with a fixed seed so that a failure can be
 * replayed.
 */
#include "client/service_config/canonical_services_config_reader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "client/service_config/services_config_parser.hpp"
#include "client/service_config/services_config_writer.hpp"
#include "utils/utf8.hpp"

namespace verdrift::client::service_config {
namespace {

ServicesConfigContract sample() {
  // Texts that would change or break if written bare, so the writer has to quote or escape many of
  // them. The last one passes its length, 3, because a string built from the plain literal would
  // stop at the zero byte and hold just `n`.
  const std::vector<std::string> texts = {
      "billing", "true", "0x1F", "~", " padded ", "multi\nline", "a: b", "#tag", "tab\there",
      "q\"b\\s", "del\x7F", "nel\xC2\x85", "ls\xE2\x80\xA8", "bom\xEF\xBB\xBF", "Zürich ☕",
      "", "a:b", "key#x", "o'brien", "https://qa.example.com/x?y=1#z", std::string("n\0l", 3)};
  ServicesConfigContract config;
  // Runs through 0, 1, 8, 57, 400 and so on. Times 7 plus 1 flips the parity at each step, so the
  // two repository kinds alternate, and the 21st text gets a 17-digit id that still fits 64 bits.
  std::uint64_t id = 0;
  for (const auto& text : texts) {
    if (id % 2 == 0) {
      // The two branches put the text in different fields, here name, prod_url and repository_url,
      // below name, qa_url and the three repository texts, so that together they cover every text
      // field.
      config.services.push_back({text, "https://qa/x", text, GitlabRepositoryConfigContract{text, id}});
    } else {
      config.services.push_back({text, text, "p", GithubRepositoryConfigContract{text, text, text}});
    }
    id = id * 7 + 1;
  }
  return config;
}

TEST(CanonicalServicesConfigReader, ReadsWhatTheWriterProducesLikeTheGeneralReader) {
  // The empty configuration is a case of its own: the bare line `services:` is refused further
  // down, so the writer must spell an empty list in another way.
  for (const auto& config : {ServicesConfigContract{}, sample()}) {
    const std::string text = serialize_services_config(config).value();
    const auto fast = read_canonical_services_config(text);
    ASSERT_TRUE(fast.has_value()) << text;
    EXPECT_EQ(*fast, config);
    // Both readers are compared with the original, not just with each other, so an error they
    // share is caught too.
    EXPECT_EQ(parse_services_config_document(text).value(), config);
  }
}

// Refusal here does not mean that the text is bad YAML. A layout such as `type` written last is
// valid for the general parser and merely outside what the fast reader takes.
TEST(CanonicalServicesConfigReader, StepsAsideForAnythingElse) {
  const std::string entry =
      "  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n      type: gitlab\n"
      "      repository_url: u\n      project_id: 1\n";
  const std::vector<std::pair<const char*, std::string>> variants = {
      {"written layout", "services:\n" + entry},
      {"comment and blank lines", "# mine\n\nservices:\n  # first\n" + entry + "   \n#end"},
      {"windows line ends", "services:\r\n  - name: a\r\n    qa_url: q\r\n    prod_url: p\r\n"
                            "    repository:\r\n      type: gitlab\r\n      repository_url: u\r\n"
                            "      project_id: 1\r\n"},
      {"no final line feed", "services:\n" + entry.substr(0, entry.size() - 1)},
      {"dash in the first column", "services:\n- name: a\n  qa_url: q\n  prod_url: p\n  repository:\n"
                                   "    type: gitlab\n    repository_url: u\n    project_id: 1\n"},
  };
  for (const auto& [label, text] : variants) {
    const auto fast = read_canonical_services_config(text);
    ASSERT_TRUE(fast.has_value()) << label;
    // Agreement with the general parser is the main check; the name is compared with a literal as
    // well, so two equally wrong results cannot pass.
    EXPECT_EQ(*fast, parse_services_config_document(text).value()) << label;
    EXPECT_EQ(fast->services.at(0).name, "a") << label;
  }

  // Dash in the first column, while `entry` has it in the third. Either layout is accepted alone,
  // but one file may not mix them.
  const std::string other_entry =
      "- name: b\n  qa_url: q\n  prod_url: p\n  repository:\n    type: gitlab\n"
      "    repository_url: u\n    project_id: 2\n";
  // The id cases cut the last two characters of `entry`, the `1` and its line feed, and append
  // another spelling. 18446744073709551616 is 2^64, one more than the largest id.
  const std::vector<std::pair<const char*, std::string>> strays = {
      {"two dash columns", "services:\n" + entry + other_entry},
      {"tab indentation", "services:\n\t- name: a\n"},
      {"line of tabs", "services:\n" + entry + "\t\n"},
      {"comment after a value", "services:\n" + entry.substr(0, 12) + " # c" + entry.substr(12)},
      {"trailing line", "services:\n" + entry + "other: 1\n"},
      {"document marker", "---\nservices:\n" + entry},
      {"byte order mark", "\xEF\xBB\xBFservices:\n" + entry},
      {"deeper indentation", "services:\n    - name: a\n"},
      {"type last", "services:\n  - name: a\n    qa_url: q\n    prod_url: p\n    repository:\n"
                    "      repository_url: u\n      project_id: 1\n      type: gitlab\n"},
      {"flow style", "services: [{name: a}]\n"},
      {"empty sequence spelled out", "services:\n"},
      {"single quotes", "services:\n  - name: 'a'\n" + entry.substr(entry.find("    qa_url"))},
      {"escape never written", "services:\n  - name: \"a\\/b\"\n" + entry.substr(entry.find("    qa_url"))},
      {"raw tab in quotes", "services:\n  - name: \"a\tb\"\n" + entry.substr(entry.find("    qa_url"))},
      {"text after closing quote", "services:\n  - name: \"a\" x\n" + entry.substr(entry.find("    qa_url"))},
      {"plain value needing quotes", "services:\n  - name: yes\n" + entry.substr(entry.find("    qa_url"))},
      {"id with sign", "services:\n" + entry.substr(0, entry.size() - 2) + "+1\n"},
      {"id with leading zero", "services:\n" + entry.substr(0, entry.size() - 2) + "01\n"},
      {"id in hex", "services:\n" + entry.substr(0, entry.size() - 2) + "0x1\n"},
      {"id overflowing", "services:\n" + entry.substr(0, entry.size() - 2) + "18446744073709551616\n"},
      {"unknown type", "services:\n" + [&] {
         // Works on a copy because `entry` is const and shared by the other cases. The new word
         // has the same length, so nothing but the type differs.
         std::string e = entry;
         e.replace(e.find("gitlab"), 6, "gitlax");
         return e;
       }()},
  };
  for (const auto& [label, text] : strays) {
    EXPECT_FALSE(read_canonical_services_config(text).has_value()) << label;
  }
}

// Random edits of a written file: whenever the fast reader still accepts the text, the
// general reader must read exactly the same services.
// The written layout moved two columns left, the dash in the first column.
std::string compact(const std::string& text) {
  // Turns `  - name: a` into `- name: a` and the four spaces before `qa_url` into two; the
  // `services:` line has no indentation and stays. The text must end in a line feed, as the next
  // start is taken from the one just found.
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (line.rfind("  ", 0) == 0) line.erase(0, 2);
    out += line + "\n";
    start = end + 1;
  }
  return out;
}

TEST(CanonicalServicesConfigReader, AgreesWithTheGeneralReaderOnRandomEdits) {
  const std::string written = serialize_services_config(sample()).value();
  // Both dash columns that the fast reader accepts serve as starting points.
  const std::vector<std::string> bases = {written, compact(written)};
  const std::string alphabet =
      " \n\t\r\"\\'#:-,[]{}&*!|>%@`~?+.0123456789abenrtuxyABF\x7F";
  const std::vector<std::string> pieces = {"\xC2\x85", "\xE2\x80\xA8", "\xEF\xBB\xBF", "é",
                                           "\n# c\n", " # c", "\r\n", "\n\n", "- ", "  ",
                                           "\n  \n", "\\x41", "\\u00e9"};
  // The generator's sequence is fixed by the standard and is reduced with `%` rather than a
  // library distribution, so each run makes the same edits.
  std::mt19937 random(20261216);
  int accepted = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string text = bases[random() % bases.size()];
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      // May equal the size, which lets an insertion append at the end; erasing and replacing need
      // an existing byte and check for it.
      const std::size_t at = random() % (text.size() + 1);
      std::string piece(1, alphabet[random() % alphabet.size()]);
      if (random() % 4 == 0) piece = pieces[random() % pieces.size()];
      switch (random() % 3) {
        case 0: text.insert(at, piece); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text.replace(at, 1, piece); break;
      }
    }
    // Edits work on bytes and can cut a multi-byte character in two; such texts are left out of
    // the comparison.
    if (!utils::is_valid_utf8(text)) continue;
    const auto fast = read_canonical_services_config(text);
    // A refusal is no failure here, since the fast reader may turn down whatever it likes; only
    // accepted text is compared.
    if (!fast) continue;
    ++accepted;
    const auto general = parse_services_config_document(text);
    ASSERT_TRUE(general.has_value()) << "general reader refused:\n" << text << "\n" << general.error();
    ASSERT_EQ(*fast, *general) << text;
  }
  EXPECT_GT(accepted, 300);  // the edits must also reach text the fast reader takes
}

}  // namespace
}  // namespace verdrift::client::service_config
