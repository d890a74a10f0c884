/*
 * Runs four ptr_thread workers, or one on the test's own thread, with made-up lookup functions,
 * and checks the states they leave in the shared cache and the repaints the probe counts. An
 * address is stored as Pending, sent through the channel, and answered by a worker as Name or
 * NoName. GatedLookups holds lookups in progress, which lets a test count the busy workers before
 * it releases them.
 */
#include "lookup/ptr_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "support/repaint_probe.h"

namespace tarnwick {
namespace {

// Reverse lookups that hold their thread until released, so tests see which run at once.
class GatedLookups {
 public:
  // Addresses whose lookups answer at once, without waiting for the gate.
  std::unordered_set<IpAddr> instant;

  ReverseLookupFn fn() {
    return [this](const IpAddr& ip) -> std::optional<std::string> {
      std::unique_lock lock(mutex_);
      ++running_;
      // Tests waiting for a count and lookups waiting for the gate share one condition variable,
      // so notify_one could wake the wrong kind of waiter.
      changed_.notify_all();
      if (!instant.contains(ip)) changed_.wait(lock, [&] { return open_; });
      --running_;
      if (ip.bytes[3] % 2) return "host-" + std::to_string(ip.bytes[3]) + ".example";
      return std::nullopt;
    };
  }
  // Waits until `n` lookups run at the same time; false after a generous safety limit.
  bool wait_running(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return running_ >= n; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  bool open_ = false;
};

class PtrWorkerTest : public testing::Test {
 protected:
  PtrWorkerTest() {
    auto [tx_, rx] = make_channel<IpAddr>();
    tx = std::move(tx_);
    jobs->rx = std::move(rx);
  }
  // Held lookups are released first, then the queue is closed so that idle workers can return;
  // joining before either step could block forever.
  ~PtrWorkerTest() override {
    lookups.open();
    tx.reset();
    for (auto& w : workers) w.join();
  }
  void start_workers(const ReverseLookupFn& lookup) {
    for (int i = 0; i < 4; ++i)
      workers.emplace_back(ptr_thread, jobs, cache, probe.context(), lookup);
  }
  // Pending is stored before the address is sent, otherwise it could overwrite the answer of a
  // fast worker.
  void request(const IpAddr& ip) {
    {
      std::lock_guard lock(cache->mutex);
      cache->ptr[ip] = ptr_state::Pending{};
    }
    tx.send(ip);
  }
  PtrState state_of(const IpAddr& ip) {
    std::lock_guard lock(cache->mutex);
    return cache->ptr.at(ip);
  }

  GatedLookups lookups;
  std::shared_ptr<SharedReceiver> jobs = std::make_shared<SharedReceiver>();
  std::shared_ptr<LookupCache> cache = std::make_shared<LookupCache>();
  // Declared after cache because members are initialised in declaration order and the probe is
  // built from *cache.
  test::RepaintProbe probe{*cache};
  Sender<IpAddr> tx;
  std::vector<std::thread> workers;
};

TEST_F(PtrWorkerTest, FourWorkersQueryAtTheSameTime) {
  start_workers(lookups.fn());
  for (std::uint8_t i = 1; i <= 6; ++i) request(IpAddr::v4(192, 0, 2, i));
  // Six requests meet four workers, so four lookups are held and two addresses stay queued until
  // the gate opens.
  EXPECT_TRUE(lookups.wait_running(4));
  lookups.open();
  probe.wait_for(6);

  for (std::uint8_t i = 1; i <= 6; ++i) {
    auto ip = IpAddr::v4(192, 0, 2, i);
    PtrState want = i % 2 ? PtrState(ptr_state::Name{"host-" + std::to_string(i) + ".example"})
                          : ptr_state::NoName{};
    EXPECT_EQ(state_of(ip), want) << to_string(ip);
  }
}

TEST_F(PtrWorkerTest, FreeWorkerStoresWhileThreeAreBusy) {
  const auto ip = IpAddr::v4(10, 0, 0, 1);
  // Filled before the threads start, since this write does not take the mutex under which lookups
  // read the set.
  lookups.instant = {ip};
  start_workers(lookups.fn());
  for (std::uint8_t i = 2; i <= 4; ++i) request(IpAddr::v4(192, 0, 2, i));
  ASSERT_TRUE(lookups.wait_running(3));

  request(ip);
  probe.wait_for(1);
  EXPECT_EQ(state_of(ip), PtrState(ptr_state::Name{"host-1.example"}));
  EXPECT_EQ(probe.count(), 1);
  EXPECT_EQ(probe.under_lock(), 0);  // the repaint comes after the store's lock is released

  lookups.open();
  probe.wait_for(4);
  EXPECT_EQ(state_of(IpAddr::v4(192, 0, 2, 3)), PtrState(ptr_state::Name{"host-3.example"}));
  EXPECT_EQ(state_of(IpAddr::v4(192, 0, 2, 4)), PtrState(ptr_state::NoName{}));
}

TEST_F(PtrWorkerTest, ClosingTheQueueEndsAllFour) {
  // One worker waits on the queue while holding its lock, the other three wait for the lock.
  start_workers([](const IpAddr&) { return std::optional<std::string>(); });
  request(IpAddr::v4(192, 0, 2, 2));
  probe.wait_for(1);
  tx.reset();
  for (auto& w : workers) w.join();
  // Emptied so that the fixture's destructor does not join the same threads a second time.
  workers.clear();
  EXPECT_EQ(state_of(IpAddr::v4(192, 0, 2, 2)), PtrState(ptr_state::NoName{}));
}

TEST_F(PtrWorkerTest, AddressesStillQueuedAtCloseAreNotLookedUp) {
  for (std::uint8_t i = 1; i <= 3; ++i) request(IpAddr::v4(192, 0, 2, i));
  tx.reset();
  int lookups_made = 0;
  ptr_thread(jobs, cache, probe.context(), [&](const IpAddr&) {
    ++lookups_made;
    return std::optional<std::string>();
  });  // returns at once: the queue is closed
  EXPECT_EQ(lookups_made, 0);
  EXPECT_EQ(probe.count(), 0);
  for (std::uint8_t i = 1; i <= 3; ++i)
    EXPECT_EQ(state_of(IpAddr::v4(192, 0, 2, i)), PtrState(ptr_state::Pending{}));
}

}  // namespace
}  // namespace tarnwick
