/*
 * Runs icon_thread on a thread of its own with a scripted extractor and checks what lands in the
 * icons map and when repaints are asked for. Paths go in through a channel and results come back
 * through the shared cache; dropping the sender lets the worker end, so it must happen before the
 * join.
 */
#include "lookup/icon_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "support/repaint_probe.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

TEST(IconWorker, StoresEachResultOnceAbsentIncluded) {
  auto cache = std::make_shared<LookupCache>();
  test::RepaintProbe repaints(*cache);
  auto [tx, rx] = make_channel<fs::path>();
  const IconImage picture{1, 1, {1, 2, 3, 4}};
  std::map<fs::path, int> calls;
  const IconExtractor extract = [&](const fs::path& path) -> std::optional<IconImage> {
    ++calls[path];
    if (path == "/usr/bin/gone") return std::nullopt;
    return picture;
  };

  std::thread worker(icon_thread, std::move(rx), cache, repaints.context(), extract);
  tx.send("/usr/bin/gone");
  tx.send("/usr/bin/app");
  // Both results must be in before the queue is closed, because a close makes the worker skip
  // paths still waiting.
  repaints.wait_for(2);
  tx.reset();
  worker.join();

  EXPECT_EQ(calls, (std::map<fs::path, int>{{"/usr/bin/gone", 1}, {"/usr/bin/app", 1}}));
  ASSERT_EQ(cache->icons.size(), 2u);
  ASSERT_TRUE(cache->icons.contains("/usr/bin/gone"));
  // The entry exists but holds no image, which records that the path was tried.
  EXPECT_FALSE(cache->icons.at("/usr/bin/gone"));
  EXPECT_EQ(cache->icons.at("/usr/bin/app"), picture);
  EXPECT_EQ(repaints.count(), 2);
  EXPECT_EQ(repaints.under_lock(), 0);
}

TEST(IconWorker, ClosedQueueEndsAfterTheExtractionUnderWay) {
  auto cache = std::make_shared<LookupCache>();
  test::RepaintProbe repaints(*cache);
  auto [tx, rx] = make_channel<fs::path>();
  // started reports that the extraction is running, and release holds it there until the queue is
  // closed.
  std::promise<void> started, release;
  auto released = release.get_future();
  int calls = 0;
  const IconExtractor extract = [&](const fs::path&) -> std::optional<IconImage> {
    // A promise can be set only once, so an unexpected second call must return before set_value
    // and show up in the count.
    if (++calls > 1) return std::nullopt;
    started.set_value();
    released.wait();
    return IconImage{2, 1, std::vector<std::uint8_t>(8, 0xFF)};
  };

  std::thread worker(icon_thread, std::move(rx), cache, repaints.context(), extract);
  tx.send("/opt/slow/app");
  started.get_future().wait();
  tx.send("/opt/queued/app");
  tx.reset();  // closed while the extraction runs, with a path still queued
  release.set_value();
  worker.join();

  std::lock_guard lock(cache->mutex);
  ASSERT_TRUE(cache->icons.contains("/opt/slow/app"));
  ASSERT_TRUE(cache->icons.at("/opt/slow/app"));
  EXPECT_EQ(cache->icons.at("/opt/slow/app")->width, 2u);
  EXPECT_FALSE(cache->icons.contains("/opt/queued/app"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(repaints.count(), 1);
}

}  // namespace
}  // namespace tarnwick
