/*
 * Checks how repaint requests made through a Context reach the frame loop: from another thread,
 * with delays, and after the harness is gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gui/headless.h"

namespace tarnwick::gui {
namespace {

using namespace std::chrono_literals;

TEST(Repaint, RequestFromAnotherThreadWakesTheSleepingLoop) {
  HeadlessHarness h;
  h.step([](Root&) {});
  EXPECT_FALSE(h.repaint_request());
  // The lambda owns a copy of the context, so the thread needs no reference to the harness.
  std::thread worker([ctx = h.context()] { ctx.request_repaint(); });
  EXPECT_TRUE(h.wait_for_repaint(10s));
  worker.join();
  h.step([](Root&) {});
  EXPECT_FALSE(h.repaint_request());
}

TEST(Repaint, DelayedRequestsKeepTheEarliestTime) {
  HeadlessHarness h;
  const auto before = Context::Clock::now();
  h.context().request_repaint_after(1h);
  h.context().request_repaint_after(1s);
  h.context().request_repaint_after(2s);
  const auto when = h.repaint_request();
  ASSERT_TRUE(when);
  // Only the 1 s request falls in this range; 1 h or 2 s would land past its end.
  EXPECT_GE(*when, before + 1s);
  EXPECT_LT(*when, before + 2s);
}

TEST(Repaint, HandleOutlivingTheWindowDoesNothing) {
  Context kept;
  {
    HeadlessHarness h;
    kept = h.context();
    EXPECT_TRUE(kept.attached());
  }
  EXPECT_FALSE(kept.attached());
  kept.request_repaint();
  kept.copy_text("x");
  kept.open_url("https://example.org/");
  EXPECT_FALSE(kept.load_texture("t", 1, 1, std::vector<std::uint8_t>(4)));
}

}  // namespace
}  // namespace tarnwick::gui
