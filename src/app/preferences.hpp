#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace verdrift::app {

// Favorite services, by name alone, compared byte for byte.
struct Favorites {
  std::set<std::string, std::less<>> set;
  bool operator==(const Favorites&) const = default;
};

// A preferences file that could not be read: it is never overwritten.
struct DamagedPreferences {
  std::string reason;
  // Where the file was moved to; none when it could not be moved, and then nothing is
  // written to the preferences file in this run.
  std::optional<std::filesystem::path> kept_as;
};

// What the user keeps between runs, stored as `preferences.json` in the home folder.
// Reading never fails: a file that cannot be read is moved aside (or, failing that, left
// alone) and the favorites start empty. Every change is written at once, and a failed write
// is ignored.
class Preferences {
 public:
  Favorites favorites;

  // From the home folder; a missing file is created at once with no favorites.
  static Preferences load();
  // From a given file instead of the home folder; saves go to the same file.
  static Preferences load(const std::filesystem::path& file);

  void save() const;

  bool is_favorite(std::string_view name) const;
  void add_favorite(std::string_view name);
  // Writes the file even when the name was not a favorite.
  void remove_favorite(std::string_view name);

  // Set when the file could not be read at load, for the user to be told once.
  [[nodiscard]] const std::optional<DamagedPreferences>& damaged() const { return damaged_; }

 private:
  void read_or_create();
  void set_aside(const std::filesystem::path& file, std::string reason);
  std::filesystem::path file_path() const;

  std::optional<std::filesystem::path> file_;  // otherwise looked up afresh on every access
  std::optional<DamagedPreferences> damaged_;
};

// The file layout: pretty-printed with two spaces per level, no line feed at the end.
std::string serialize_preferences(const Favorites& favorites);
// Strict about structure and repeated keys, lenient about unknown keys and repeated names.
std::optional<Favorites> parse_preferences(std::string_view text);

}  // namespace verdrift::app
