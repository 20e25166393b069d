/*
 * Checks on which thread a copy runs and when its notice appears. For a clipboard tool, the copier
 * hands the work to the task pool and the outcome comes back as a delivery in the event queue,
 * which the test runs by hand on its own thread. For a terminal, copy does everything before it
 * returns. HeldClipboard blocks the tool's copy on a promise, so the test can look at the state
 * before the copy ends.
 */
#include "app/verdrift_app/clipboard_copier.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace verdrift::app {
namespace {

using namespace std::chrono_literals;

// A clipboard whose copy waits until the test lets it go, and says on which thread it ran.
class HeldClipboard final : public platform::Clipboard {
 public:
  explicit HeldClipboard(bool terminal) : terminal_(terminal) {}

  [[nodiscard]] bool writes_to_terminal() const override { return terminal_; }
  tl::expected<platform::CopyReceipt, std::string> set_text(std::string_view text) override {
    thread = std::this_thread::get_id();
    // A terminal copy must not wait: it runs on the test's own thread, which would then never get
    // to release it.
    if (!terminal_) release.get_future().wait();
    copied = std::string(text);
    if (fail) return tl::unexpected(std::string("xclip exited with status 1"));
    return platform::CopyReceipt{};
  }
  std::optional<std::string> get_text() override { return std::nullopt; }

  // get_future may be called once per promise, so a clipboard that is no terminal serves a single
  // copy.
  std::promise<void> release;
  std::optional<std::string> copied;
  std::thread::id thread;
  bool fail = false;

 private:
  bool terminal_;
};

struct CopierFixture {
  explicit CopierFixture(bool terminal)
      : clipboard(std::make_shared<HeldClipboard>(terminal)),
        copier(clipboard, pool, mailbox, notices) {}

  // Runs the first delivery queued, waiting for it as long as the copy takes.
  bool deliver_one() {
    // The limit turns a lost delivery into a failed test instead of an endless wait.
    auto event = queue->next_for(10s);
    if (!event) return false;
    std::get<event::Delivery>(*event).deliver();
    return true;
  }

  // The order of the members matters: copier is built from clipboard, pool, mailbox and notices,
  // so it comes last, and mailbox needs queue.
  std::shared_ptr<EventQueue> queue = std::make_shared<EventQueue>();
  std::shared_ptr<runtime::TaskPool> pool = std::make_shared<runtime::TaskPool>(1);
  Mailbox mailbox{AsyncTaskEventSender(queue)};
  Notices notices;
  std::shared_ptr<HeldClipboard> clipboard;
  ClipboardCopier copier;
};

TEST(ClipboardCopier, AClipboardToolRunsOffTheInterfaceAndItsNoticeComesThroughTheMailbox) {
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "the tool fails" : "the tool copies");
    CopierFixture f(false);
    f.clipboard->fail = fail;

    // Returns while the tool still runs: the interface keeps drawing meanwhile.
    f.copier.copy("notes\x1b[201~");
    EXPECT_FALSE(f.notices.copied.shown());
    EXPECT_FALSE(f.notices.clipboard_error.shown());

    f.clipboard->release.set_value();
    ASSERT_TRUE(f.deliver_one());
    // Reading the clipboard's plain members is fine only now, after the delivery that follows the
    // worker's writes.
    EXPECT_NE(f.clipboard->thread, std::this_thread::get_id());
    // ESC [201~ is how a terminal marks the end of a bracketed paste. With ESC replaced by the
    // visible symbol U+241B it is ordinary text.
    EXPECT_EQ(f.clipboard->copied, "notes\u241B[201~");
    EXPECT_EQ(f.notices.copied.shown(), !fail);
    EXPECT_EQ(f.notices.clipboard_error.shown(), fail);
  }
}

TEST(ClipboardCopier, ACopyToTheTerminalIsWrittenAtOnceOnTheInterfaceThread) {
  CopierFixture f(true);

  f.copier.copy("notes");

  EXPECT_EQ(f.clipboard->thread, std::this_thread::get_id());
  EXPECT_EQ(f.clipboard->copied, "notes");
  // Shown without deliver_one, so this notice did not pass through the queue.
  EXPECT_TRUE(f.notices.copied.shown());
}

}  // namespace
}  // namespace verdrift::app
