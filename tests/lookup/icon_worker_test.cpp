#include "lookup/icon_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Counts repaint requests and whether the cache lock was free at each.
struct Repaints {
  std::mutex mutex;
  int count = 0;
  int under_lock = 0;

  gui::Context context(const std::shared_ptr<LookupCache>& cache) {
    return gui::Context::with_waker([this, cache](gui::Context::Clock::time_point) {
      std::unique_lock cache_lock(cache->mutex, std::try_to_lock);
      std::lock_guard lock(mutex);
      ++count;
      if (!cache_lock.owns_lock()) ++under_lock;
    });
  }
};

TEST(IconWorker, StoresEachResultOnceAbsentIncluded) {
  auto cache = std::make_shared<LookupCache>();
  Repaints repaints;
  auto [tx, rx] = make_channel<fs::path>();
  const IconImage picture{1, 1, {1, 2, 3, 4}};
  std::map<fs::path, int> calls;
  const IconExtractor extract = [&](const fs::path& path) -> std::optional<IconImage> {
    ++calls[path];
    if (path == "/usr/bin/gone") return std::nullopt;
    return picture;
  };

  tx.send("/usr/bin/gone");
  tx.send("/usr/bin/app");
  tx.reset();
  icon_thread(std::move(rx), cache, repaints.context(cache), extract);  // returns: queue closed

  EXPECT_EQ(calls, (std::map<fs::path, int>{{"/usr/bin/gone", 1}, {"/usr/bin/app", 1}}));
  ASSERT_EQ(cache->icons.size(), 2u);
  ASSERT_TRUE(cache->icons.contains("/usr/bin/gone"));
  EXPECT_FALSE(cache->icons.at("/usr/bin/gone"));
  EXPECT_EQ(cache->icons.at("/usr/bin/app"), picture);
  EXPECT_EQ(repaints.count, 2);
  EXPECT_EQ(repaints.under_lock, 0);
}

TEST(IconWorker, ClosedQueueEndsAfterTheExtractionUnderWay) {
  auto cache = std::make_shared<LookupCache>();
  Repaints repaints;
  auto [tx, rx] = make_channel<fs::path>();
  std::promise<void> started, release;
  auto released = release.get_future();
  const IconExtractor extract = [&](const fs::path&) -> std::optional<IconImage> {
    started.set_value();
    released.wait();
    return IconImage{2, 1, std::vector<std::uint8_t>(8, 0xFF)};
  };

  std::thread worker(icon_thread, std::move(rx), cache, repaints.context(cache), extract);
  tx.send("/opt/slow/app");
  started.get_future().wait();
  tx.reset();  // closed while the extraction runs
  release.set_value();
  worker.join();

  std::lock_guard lock(cache->mutex);
  ASSERT_TRUE(cache->icons.contains("/opt/slow/app"));
  ASSERT_TRUE(cache->icons.at("/opt/slow/app"));
  EXPECT_EQ(cache->icons.at("/opt/slow/app")->width, 2u);
  EXPECT_EQ(repaints.count, 1);
}

}  // namespace
}  // namespace tarnwick
