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

// The two orders as the interface is meant to behave: who takes a key first, and who is
// drawn on top. They are not mirror images: the waiting popup takes keys before the copy
// notices but lies under every notice, and the first-time popup is drawn over the errors it
// only takes keys after.
// The browser error takes Esc before it can quit: it holds a link the user may still want.
// The commit popup lies under the notices its y and o raise, and takes keys after them.
const std::vector<LayerId> kTakesKeys = {
    LayerId::About,         LayerId::Help,       LayerId::Wizard,     LayerId::BrowserError,
    LayerId::GlobalKeys,    LayerId::Loading,    LayerId::Copied,     LayerId::ClipboardError,
    LayerId::CommitDetails, LayerId::FirstTime,  LayerId::FileNotice, LayerId::DiffError,
    LayerId::Overview,      LayerId::MainWindow,
};
const std::vector<LayerId> kDrawnBottomUp = {
    LayerId::MainWindow, LayerId::Overview,       LayerId::Loading,      LayerId::CommitDetails,
    LayerId::Copied,     LayerId::ClipboardError, LayerId::BrowserError, LayerId::FileNotice,
    LayerId::DiffError,  LayerId::FirstTime,      LayerId::Wizard,       LayerId::Help,
    LayerId::GlobalKeys, LayerId::About,
};

std::size_t position(const std::vector<LayerId>& order, LayerId id) {
  return static_cast<std::size_t>(std::find(order.begin(), order.end(), id) - order.begin());
}

TEST(LayerRanks, EveryPairTakesKeysAndIsDrawnInItsOrder) {
  // A layer missing from the lists above would have no order checked.
  ASSERT_EQ(kTakesKeys.size(), kLayerCount);
  ASSERT_EQ(kDrawnBottomUp.size(), kLayerCount);
  const auto keys = key_order();
  const auto drawn = draw_order();
  const std::vector<LayerId> key_list(keys.begin(), keys.end());
  const std::vector<LayerId> drawn_list(drawn.begin(), drawn.end());
  for (const LayerId a : kTakesKeys) {
    for (const LayerId b : kTakesKeys) {
      if (a == b) continue;
      const auto pair =
          std::to_string(static_cast<int>(a)) + "/" + std::to_string(static_cast<int>(b));
      EXPECT_EQ(position(key_list, a) < position(key_list, b),
                position(kTakesKeys, a) < position(kTakesKeys, b))
          << "keys " << pair;
      EXPECT_EQ(position(drawn_list, a) < position(drawn_list, b),
                position(kDrawnBottomUp, a) < position(kDrawnBottomUp, b))
          << "drawn " << pair;
    }
  }
  // Only the two full screens hide what lies below them.
  for (const LayerRank& rank : kLayerRanks) {
    EXPECT_EQ(rank.opaque, rank.id == LayerId::MainWindow || rank.id == LayerId::Wizard);
  }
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
TEST(LayerRanks, NoticesShownTogetherTakeKeysInOneOrderAndAreDrawnInTheOther) {
  ScreenFixture f;
  VerdriftApp app = f.app({"billing"});
  main_screen::MainScreen& screen = app.main_screen();
  screen.commit_diff_result_retrieved({verdrift::testing::diff_with_items(1)});
  app.manage_event(Action::Char('c'));
  ASSERT_TRUE(f.deliver_copy_notice(app));
  ASSERT_TRUE(app.notices().copied.shown());
  screen.commit_diff_result_retrieved(
      {tl::unexpected(services::commit_diff::CommitDiffError::gitlab(
          client::gitlab::GitlabClientError::AccessTokenNotPresent))});
  ASSERT_TRUE(app.notices().diff_error.shown());
  EXPECT_TRUE(shows(app, "GITLAB_ACCESS_TOKEN not found"));
  EXPECT_EQ(centre_colour(app), tui::Color(tui::NamedColor::LightRed));
  EXPECT_FALSE(shows(app, "Copied to clipboard!")) << "under the error";

  EXPECT_FALSE(app.animating());
  screen.spawn_retrieve_commit_diff_result_task(verdrift::testing::gitlab_service("billing"));
  EXPECT_TRUE(app.animating()) << "the waiting popup's spinner turns with the ticks";
  app.manage_event(Action::Char('x'));
  EXPECT_TRUE(app.notices().copied.shown()) << "the waiting popup took the key";
  EXPECT_EQ(centre_colour(app), tui::Color(tui::NamedColor::LightRed)) << "under the notices";
  f.deliver(std::chrono::seconds(10));  // the retrieval fails: a new error replaces the old
  ASSERT_FALSE(screen.loading());

  app.manage_event(Action::Char('x'));
  EXPECT_FALSE(app.notices().copied.shown());
  EXPECT_TRUE(app.notices().diff_error.shown()) << "one key, one notice";
  app.manage_event(Action::Char('x'));
  EXPECT_FALSE(app.notices().diff_error.shown());
  EXPECT_FALSE(app.should_quit());
}

}  // namespace
}  // namespace verdrift::app
