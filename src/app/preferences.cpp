#include "app/preferences.hpp"

#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "logging/log.hpp"
#include "platform/dirs.hpp"
#include "platform/files.hpp"

namespace verdrift::app {

namespace {

constexpr const char* kFileName = "preferences.json";

using Json = nlohmann::json;

// nlohmann keeps the last of two equal keys; the callback sees each one, so a stack of the
// keys met in every open object finds the repeat.
class DuplicateKeyCheck {
 public:
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        open_.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        open_.pop_back();
        break;
      case Json::parse_event_t::key:
        if (!open_.back().insert(parsed.get<std::string>()).second) *repeated_ = true;
        break;
      default:
        break;
    }
    return true;
  }

  explicit DuplicateKeyCheck(bool* repeated) : repeated_(repeated) {}

 private:
  std::vector<std::set<std::string>> open_;
  bool* repeated_;
};

}  // namespace

std::string serialize_preferences(const Favorites& favorites) {
  Json names = Json::array();
  for (const auto& name : favorites.set) names.push_back(name);
  Json document = Json::object();
  document["favorites"]["set"] = std::move(names);
  return document.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<Favorites> parse_preferences(std::string_view text) {
  bool repeated = false;
  Json document;
  try {
    document = Json::parse(text, DuplicateKeyCheck(&repeated));
  } catch (const Json::exception&) {
    return std::nullopt;
  }
  if (repeated || !document.is_object()) return std::nullopt;
  const auto favorites = document.find("favorites");
  if (favorites == document.end() || !favorites->is_object()) return std::nullopt;
  const auto set = favorites->find("set");
  if (set == favorites->end() || !set->is_array()) return std::nullopt;
  Favorites result;
  for (const auto& name : *set) {
    if (!name.is_string()) return std::nullopt;
    result.set.insert(name.get<std::string>());
  }
  return result;
}

Preferences Preferences::load() {
  Preferences preferences;
  preferences.read_or_create();
  return preferences;
}

Preferences Preferences::load(const std::filesystem::path& file) {
  Preferences preferences;
  preferences.file_ = file;
  preferences.read_or_create();
  return preferences;
}

void Preferences::read_or_create() {
  const std::filesystem::path file = file_path();
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(file, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) {
    save();
    return;
  }
  auto text = platform::read_file(file);
  if (!text) {
    set_aside(file, text.error());
    return;
  }
  auto parsed = parse_preferences(*text);
  if (!parsed) {
    set_aside(file, file.string() + ": not a valid preferences file");
    return;
  }
  favorites = std::move(*parsed);
}

// A regular file or a link is moved aside, so that the next change writes a fresh file and
// the user's bytes stay; anything else (a folder, a device) is left where it is.
void Preferences::set_aside(const std::filesystem::path& file, std::string reason) {
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(file, ec).type();
  DamagedPreferences damaged{std::move(reason), std::nullopt};
  std::string outcome = "left in place; favorites are not saved in this run";
  if (!ec && (type == std::filesystem::file_type::regular ||
              type == std::filesystem::file_type::symlink)) {
    auto moved = platform::move_aside(file, "damaged");
    if (moved) {
      outcome = "kept as " + moved->string();
      damaged.kept_as = std::move(*moved);
    } else {
      outcome += " (" + moved.error() + ")";
    }
  }
  VERDRIFT_LOG_WARN(
      "app::preferences", "{}",
      logging::with_error("Preferences could not be read, " + outcome + ":", damaged.reason));
  damaged_ = std::move(damaged);
}

std::filesystem::path Preferences::file_path() const {
  return file_ ? *file_ : platform::get_verdrift_path() / kFileName;
}

void Preferences::save() const {
  // A file that could not be read and is still there is the user's: it is never replaced.
  if (damaged_ && !damaged_->kept_as) return;
  // Losing a favorite costs only convenience: a failed write is not reported.
  (void)platform::replace_file(file_path(), serialize_preferences(favorites));
}

bool Preferences::is_favorite(std::string_view name) const { return favorites.set.contains(name); }

void Preferences::add_favorite(std::string_view name) {
  favorites.set.emplace(name);
  save();
}

void Preferences::remove_favorite(std::string_view name) {
  if (const auto it = favorites.set.find(name); it != favorites.set.end()) favorites.set.erase(it);
  save();
}

}  // namespace verdrift::app
