#include "app/verdrift_app/layer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/verdrift_app/verdrift_app.hpp"
#include "support/expect_lines.hpp"
#include "support/screen_fixture.hpp"

namespace verdrift::app {
namespace {

using verdrift::testing::ScreenFixture;

// Every layer is offered keys and drawn: a layer added to one order and forgotten in the
// other would never take a key, or never show.
TEST(LayerOrder, BothOrdersHoldTheSameLayersOnce) {
  ScreenFixture f;
  const VerdriftApp app = f.app({"billing"});
  std::vector<const Layer*> keys(app.key_order().begin(), app.key_order().end());
  std::vector<const Layer*> drawn(app.draw_order().begin(), app.draw_order().end());
  EXPECT_EQ(std::count(keys.begin(), keys.end(), nullptr), 0);
  std::sort(keys.begin(), keys.end());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a layer twice";
  EXPECT_EQ(keys, drawn);
}

bool shows(const VerdriftApp& app, std::string_view text) {
  tui::Buffer buffer(tui::Rect{0, 0, 100, 30});
  app.draw(buffer, buffer.area());
  const auto lines = verdrift::testing::buffer_lines(buffer);
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The colour in the middle of the frame, where every popup is centred.
tui::Color centre_colour(const VerdriftApp& app) {
  tui::Buffer buffer(tui::Rect{0, 0, 100, 30});
  app.draw(buffer, buffer.area());
  return buffer.at(50, 15).fg;
}

// Two notices at once: the copy notice takes the next key, while the retrieval error is
// drawn over it; the waiting popup holds every key and lies under both.
TEST(LayerOrder, NoticesShownTogetherTakeKeysInOneOrderAndAreDrawnInTheOther) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  main_screen::MainScreen& screen = app.main_screen();
  screen.commit_diff_result_retrieved(
      verdrift::testing::retrieved(verdrift::testing::diff_with_items(1)));
  app.handle(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(app.notices().copied.shown());
  screen.commit_diff_result_retrieved(
      verdrift::testing::retrieved(tl::unexpected(services::commit_diff::CommitDiffError::gitlab(
          client::gitlab::GitlabClientError::AccessTokenNotPresent))));
  ASSERT_TRUE(app.notices().diff_error.shown());
  EXPECT_TRUE(shows(app, "GITLAB_ACCESS_TOKEN not found"));
  EXPECT_EQ(centre_colour(app), tui::Color(tui::NamedColor::LightRed));
  EXPECT_FALSE(shows(app, "Copied to clipboard!")) << "under the error";

  EXPECT_FALSE(app.animating());
  screen.spawn_retrieve_commit_diff_result_task(verdrift::testing::gitlab_service("billing"));
  EXPECT_TRUE(app.animating()) << "the waiting popup's spinner turns with the ticks";
  app.handle(Action::Char('x'));
  EXPECT_TRUE(app.notices().copied.shown()) << "the waiting popup took the key";
  EXPECT_EQ(centre_colour(app), tui::Color(tui::NamedColor::LightRed)) << "under the notices";
  f.deliver(std::chrono::seconds(10));  // the retrieval fails: a new error replaces the old
  ASSERT_FALSE(screen.loading());

  app.handle(Action::Char('x'));
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_TRUE(app.notices().diff_error.shown()) << "one key, one notice";
  app.handle(Action::Char('x'));
  EXPECT_FALSE(app.notices().diff_error.shown());
  EXPECT_FALSE(app.should_quit());
}

}  // namespace
}  // namespace verdrift::app
