/*
 * Parses services configuration text into contracts, trying the fast canonical reader first and
 * yaml-cpp when that declines. On the yaml-cpp path the tree is walked from the root through the
 * service entries to their repositories, with Mapping checking the keys and text and
 * unsigned_integer checking the scalars. The first problem stops the walk and comes back as a
 * message with the path of the value and, when known, its position. Unknown keys are ignored.
 */
#include "client/service_config/services_config_parser.hpp"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "client/service_config/canonical_services_config_reader.hpp"

namespace verdrift::client::service_config {

namespace {

// yaml-cpp accepts several things the format forbids (repeated keys, quoted numbers, any
// number of documents), so every node is checked here by hand.

template <class T>
using Result = tl::expected<T, std::string>;

// The tags yaml-cpp reports for scalars: "?" for a plain one without a tag, "!" for a quoted one,
// and the long form for an explicit !!str.
constexpr std::string_view kPlainTag = "?";
constexpr std::string_view kQuotedTag = "!";
constexpr std::string_view kStringTag = "tag:yaml.org,2002:str";

std::string at(const YAML::Node& node) {
  const YAML::Mark mark = node.Mark();
  if (mark.is_null()) return {};
  return " at line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

tl::unexpected<std::string> failure(const std::string& where, std::string_view what,
                                    const YAML::Node& node) {
  return tl::unexpected(where + ": " + std::string(what) + at(node));
}

std::string kind_of(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Null: return "null";
    case YAML::NodeType::Sequence: return "a sequence";
    case YAML::NodeType::Map: return "a mapping";
    case YAML::NodeType::Scalar: return "`" + node.Scalar() + "`";
    case YAML::NodeType::Undefined: break;
  }
  return "nothing";
}

// The entries of one mapping, checked for repeated keys, looked up by key.
class Mapping {
 public:
  // Builds a Mapping only from a map node whose scalar keys are all different, so the other
  // methods need not think about repeats. The check covers unknown keys as well.
  static Result<Mapping> of(const YAML::Node& node, std::string where) {
    if (!node.IsMap()) return failure(where, "expected a mapping, found " + kind_of(node), node);
    Mapping mapping(node, std::move(where));
    mapping.entries_.reserve(node.size());
    for (const auto& pair : node) {
      // Keys that are not scalars can never be one of ours; they are ignored like any
      // unknown key.
      if (!pair.first.IsScalar()) continue;
      mapping.entries_.push_back({pair.first.Scalar(), pair.first, pair.second});
    }
    // Sorts pointers rather than the entries, which keeps the entries in place and brings equal
    // keys next to each other.
    std::vector<const Entry*> sorted;
    sorted.reserve(mapping.entries_.size());
    for (const auto& entry : mapping.entries_) sorted.push_back(&entry);
    // The sort must be stable: equal keys keep their order from the node, so the second of a pair
    // is the repeat, and the error points there rather than at the first use.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry* a, const Entry* b) { return a->key < b->key; });
    const auto repeated = std::adjacent_find(
        sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->key == b->key; });
    if (repeated != sorted.end()) {
      // adjacent_find returns the first of two equal neighbours, so the next element exists.
      const Entry& second = **(repeated + 1);
      return failure(mapping.where_, "duplicate key `" + std::string(second.key) + "`",
                     second.key_node);
    }
    return mapping;
  }

  // A key with a null value counts as present; the check of its type then reports the null. When
  // the key is missing, the message gives the position of the mapping itself.
  Result<YAML::Node> required(std::string_view key) const {
    for (const auto& entry : entries_) {
      if (entry.key == key) return entry.value;
    }
    return failure(where_, "missing key `" + std::string(key) + "`", node_);
  }

  std::string where(std::string_view key) const { return where_ + "." + std::string(key); }

 private:
  struct Entry {
    std::string_view key;  // points into the document, which outlives the mapping
    YAML::Node key_node;
    YAML::Node value;
  };

  Mapping(YAML::Node node, std::string where) : node_(std::move(node)), where_(std::move(where)) {}

  YAML::Node node_;
  std::string where_;
  std::vector<Entry> entries_;
};

Result<std::string> text(const YAML::Node& node, const std::string& where) {
  if (!node.IsScalar()) return failure(where, "expected text, found " + kind_of(node), node);
  // A plain 123 or true passes and is kept as the text it was written with, while a value tagged
  // !!int is refused.
  const std::string& tag = node.Tag();
  if (tag != kPlainTag && tag != kQuotedTag && tag != kStringTag) {
    return failure(where, "expected text, found a value tagged `" + tag + "`", node);
  }
  return node.Scalar();
}

Result<std::string> required_text(const Mapping& mapping, std::string_view key) {
  auto node = mapping.required(key);
  if (!node) return tl::unexpected(node.error());
  return text(*node, mapping.where(key));
}

// A plain integer scalar: decimal, or 0x / 0o prefixed. Decimal with a leading zero is
// refused because YAML 1.1 readers take it for octal.
Result<std::uint64_t> unsigned_integer(const YAML::Node& node, const std::string& where) {
  const std::string expected = "expected an unsigned 64-bit integer, found ";
  if (!node.IsScalar()) return failure(where, expected + kind_of(node), node);
  // Tells 42 from "42": both are scalars with the same content, and only the tag shows the quotes.
  if (node.Tag() != kPlainTag) {
    return failure(where, expected + (node.Tag() == kQuotedTag ? "quoted text " : "a tagged value ") +
                              kind_of(node),
                   node);
  }
  std::string_view digits = node.Scalar();
  // digits is only a view, so dropping the sign or prefix leaves the scalar whole for the error
  // messages.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int base = 10;
  // 0x1F gives 31 and 0o17 gives 15. A bare "0x" is too short for this branch and falls into the
  // leading zero error below, while a single "0" passes both tests and is read as decimal.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'o')) {
    base = digits[1] == 'x' ? 16 : 8;
    digits.remove_prefix(2);
  } else if (digits.size() > 1 && digits[0] == '0') {
    return failure(where, expected + kind_of(node) + " (ambiguous leading zero)", node);
  }
  std::uint64_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [last, error] = std::from_chars(digits.data(), end, value, base);
  // Tested on its own so that a number that is merely too large gets a clearer message than text
  // that is no number.
  if (error == std::errc::result_out_of_range) {
    return failure(where, kind_of(node) + " does not fit an unsigned 64-bit integer", node);
  }
  // Also refuses a lone "+", a minus sign, and trailing characters as in "12abc", where last stops
  // before end.
  if (digits.empty() || error != std::errc() || last != end) {
    return failure(where, expected + kind_of(node), node);
  }
  return value;
}

Result<RepositoryConfigContract> repository(const YAML::Node& node, const std::string& where) {
  auto mapping = Mapping::of(node, where);
  if (!mapping) return tl::unexpected(mapping.error());
  auto type_node = mapping->required("type");
  if (!type_node) return tl::unexpected(type_node.error());
  const std::string type_where = mapping->where("type");
  auto type = text(*type_node, type_where);
  // A type that is not text gets the same message as an unknown word, so the error from text is
  // not passed on.
  if (!type || (*type != "gitlab" && *type != "github")) {
    return failure(type_where, "unknown variant " + kind_of(*type_node) +
                                   ", expected `gitlab` or `github`",
                   *type_node);
  }
  auto repository_url = required_text(*mapping, "repository_url");
  if (!repository_url) return tl::unexpected(repository_url.error());
  // Only the keys of the chosen type are looked up; a gitlab repository that also has an owner is
  // accepted and the owner is ignored.
  if (*type == "gitlab") {
    auto id_node = mapping->required("project_id");
    if (!id_node) return tl::unexpected(id_node.error());
    auto project_id = unsigned_integer(*id_node, mapping->where("project_id"));
    if (!project_id) return tl::unexpected(project_id.error());
    return GitlabRepositoryConfigContract{std::move(*repository_url), *project_id};
  }
  auto owner = required_text(*mapping, "owner");
  if (!owner) return tl::unexpected(owner.error());
  auto project_name = required_text(*mapping, "project_name");
  if (!project_name) return tl::unexpected(project_name.error());
  return GithubRepositoryConfigContract{std::move(*repository_url), std::move(*owner),
                                        std::move(*project_name)};
}

Result<ServiceConfigContract> service_entry(const YAML::Node& node, std::string where) {
  auto mapping = Mapping::of(node, std::move(where));
  if (!mapping) return tl::unexpected(mapping.error());
  // Fields are checked in this order, which decides the error reported when several are wrong.
  auto name = required_text(*mapping, "name");
  if (!name) return tl::unexpected(name.error());
  auto qa_url = required_text(*mapping, "qa_url");
  if (!qa_url) return tl::unexpected(qa_url.error());
  auto prod_url = required_text(*mapping, "prod_url");
  if (!prod_url) return tl::unexpected(prod_url.error());
  auto repository_node = mapping->required("repository");
  if (!repository_node) return tl::unexpected(repository_node.error());
  auto repo = repository(*repository_node, mapping->where("repository"));
  if (!repo) return tl::unexpected(repo.error());
  return ServiceConfigContract{std::move(*name), std::move(*qa_url), std::move(*prod_url),
                               std::move(*repo)};
}

Result<ServicesConfigContract> services_config(const YAML::Node& root) {
  auto mapping = Mapping::of(root, "configuration");
  if (!mapping) return tl::unexpected(mapping.error());
  auto services = mapping->required("services");
  if (!services) return tl::unexpected(services.error());
  if (!services->IsSequence()) {
    return failure("services", "expected a sequence, found " + kind_of(*services), *services);
  }
  ServicesConfigContract config;
  config.services.reserve(services->size());
  std::size_t index = 0;
  for (const auto& entry_node : *services) {
    // The index counts from zero, so a fault in the second entry is reported under services[1].
    auto entry = service_entry(entry_node, "services[" + std::to_string(index++) + "]");
    if (!entry) return tl::unexpected(entry.error());
    config.services.push_back(std::move(*entry));
  }
  return config;
}

}  // namespace

tl::expected<ServicesConfigContract, std::string> parse_services_config(std::string_view text) {
  // An empty result here does not mean the text is wrong, only that it is not in the canonical
  // layout, so the full parser decides.
  if (auto config = read_canonical_services_config(text)) return std::move(*config);
  return parse_services_config_document(text);
}

tl::expected<ServicesConfigContract, std::string> parse_services_config_document(
    std::string_view text) {
  std::vector<YAML::Node> documents;
  try {
    // LoadAll shows how many documents there are, which loading just the first would hide. The
    // vector must live until services_config returns, because the mappings hold views into its
    // nodes; the result owns its strings.
    documents = YAML::LoadAll(std::string(text));
  } catch (const YAML::Exception& error) {
    return tl::unexpected(std::string(error.what()));
  }
  // Empty text gives "found 0", and a second document after a "---" line gives "found 2".
  if (documents.size() != 1) {
    return tl::unexpected("expected exactly one YAML document, found " +
                          std::to_string(documents.size()));
  }
  // Walking the nodes can throw as well, so yaml-cpp exceptions are turned into error text here
  // too and do not reach the caller.
  try {
    return services_config(documents.front());
  } catch (const YAML::Exception& error) {
    return tl::unexpected(std::string(error.what()));
  }
}

}  // namespace verdrift::client::service_config
