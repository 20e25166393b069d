#pragma once

#include <cstdint>
#include <vector>

#include "app/verdrift_app/main_screen/main_screen.hpp"
#include "services/commit_diff/commit_diff.hpp"
#include "tui/buffer.hpp"
#include "tui/layout.hpp"
#include "tui/text.hpp"

namespace verdrift::app::main_screen::ui {

// One row per item: "[author] - title (short id)".
std::vector<tui::Line> build_git_widget(
    const std::vector<services::commit_diff::CommitDiffItem>& items);

// The services list with its search box, on the left.
class ServicesPanel {
 public:
  explicit ServicesPanel(const MainScreen& screen) : screen_(&screen) {}
  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  const MainScreen* screen_;
};

// Which service the difference belongs to and the three commits, with the warning when QA
// does not run the default branch's last commit, and a line below when Production runs
// commits that QA lacks.
class StatusPanel {
 public:
  explicit StatusPanel(const MainScreen& screen) : screen_(&screen) {}
  // The rows it needs (one more per rollback warning), within a column `column_height` high.
  [[nodiscard]] std::uint16_t height(std::uint16_t column_height) const;
  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  const MainScreen* screen_;
};

// The commits in QA not yet in Production; the title says when they are only part of the range.
class GitPanel {
 public:
  explicit GitPanel(const MainScreen& screen) : screen_(&screen) {}
  void render(const tui::Rect& area, tui::Buffer& buffer) const;

 private:
  const MainScreen* screen_;
};

}  // namespace verdrift::app::main_screen::ui
