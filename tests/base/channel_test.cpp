/*
 * Checks the channel's life cycle: items arrive in order, and the end comes once no sender is left
 * and the queue is drained. Copies of Sender and Receiver hold the channel jointly, so the tests
 * drop them one by one, by reset, scope or assignment, and watch what the other side reports.
 * Threads cover waiting receivers and sharing between several producers and consumers.
 */
#include "base/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace tarnwick {
namespace {

TEST(Channel, DeliversInOrderAndEndsOnceTheLastSenderIsGoneAndDrained) {
  auto [tx, rx] = make_channel<int>();
  {
    Sender<int> copy = tx;
    EXPECT_TRUE(copy.send(1));
    tx.reset();  // the copy still holds the channel open
    EXPECT_TRUE(copy.send(2));
    EXPECT_FALSE(rx.is_closed());
    EXPECT_EQ(rx.try_recv(), 1);
  }
  // Every sender is gone: what is left still arrives, then the end.
  EXPECT_FALSE(rx.is_closed());
  EXPECT_EQ(rx.recv(), 2);
  EXPECT_EQ(rx.recv(), std::nullopt);
  EXPECT_EQ(rx.try_recv(), std::nullopt);
  // True only now: with every sender gone but the 2 still queued, it was false.
  EXPECT_TRUE(rx.is_closed());
}

TEST(Channel, RecvWhileOpenLeavesWhatIsQueuedOnceTheLastSenderIsGone) {
  auto [tx, rx] = make_channel<int>();
  tx.send(1);
  tx.send(2);
  EXPECT_EQ(rx.recv_while_open(), 1);
  tx.reset();
  // Returns nothing although the 2 is waiting: unlike recv, it gives up as soon as the last sender
  // is gone.
  EXPECT_EQ(rx.recv_while_open(), std::nullopt);
  EXPECT_EQ(rx.recv(), 2);  // still there for a plain recv
  std::thread reader([rx = rx] { EXPECT_EQ(rx.recv_while_open(), std::nullopt); });
  reader.join();
}

TEST(Channel, MovesAndAssignmentsCountEachHolderOnce) {
  struct Case {
    const char* name;
    // Handles the two senders in some way; closed is then the expected state of the channel tx
    // began with, not of the other one.
    void (*drop)(Sender<int>& tx, Sender<int>& other);
    bool closed;
  };
  const Case cases[] = {
      {"moved-from sender does not hold it",
       [](Sender<int>& tx, Sender<int>&) {
         Sender<int> moved = std::move(tx);
         moved.reset();
       },
       true},
      {"move-assigned sender carries it",
       [](Sender<int>& tx, Sender<int>& other) {
         other = std::move(tx);
         // Resetting the moved-from sender must not count against the channel that other now
         // holds.
         tx.reset();
       },
       false},
      {"assigning over the last sender closes it",
       [](Sender<int>& tx, Sender<int>& other) { tx = other; }, true},
      {"self-assignment keeps it",
       [](Sender<int>& tx, Sender<int>&) {
         Sender<int>& same = tx;
         // Letting go of the old channel before taking the new one would drop the only sender here
         // and close it.
         tx = same;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [tx, rx] = make_channel<int>();
    auto [other, other_rx] = make_channel<int>();
    c.drop(tx, other);
    EXPECT_EQ(rx.is_closed(), c.closed);
  }
}

TEST(Channel, TryRecvOnAnEmptyOpenChannelReturnsAtOnce) {
  auto [tx, rx] = make_channel<int>();
  EXPECT_EQ(rx.try_recv(), std::nullopt);
  EXPECT_FALSE(rx.is_closed());
  tx.send(7);
  EXPECT_EQ(rx.try_recv(), 7);
}

TEST(Channel, SendFailsQuietlyOnceEveryReceiverIsGone) {
  auto [tx, rx] = make_channel<std::string>();
  Receiver<std::string> copy = rx;
  rx = Receiver<std::string>();
  EXPECT_TRUE(tx.send("kept"));
  EXPECT_EQ(copy.try_recv(), "kept");
  copy = Receiver<std::string>();
  EXPECT_FALSE(tx.send("lost"));
  // A default-constructed sender belongs to no channel, and send reports that with false.
  EXPECT_FALSE(Sender<std::string>().send("nowhere"));
}

TEST(Channel, BlockedReceiverWakesWhenTheLastSenderGoes) {
  auto [tx, rx] = make_channel<int>();
  // Starts with a value, so the empty result below must come from recv.
  std::optional<int> got = 0;
  std::thread reader([&, rx = rx] { got = rx.recv(); });
  // The reader may be waiting already or not yet have called recv; both orders must end the same
  // way.
  tx.reset();
  reader.join();
  EXPECT_EQ(got, std::nullopt);
}

TEST(Channel, ManyProducersAndConsumersPassEveryItemExactlyOnce) {
  constexpr int producers = 4, consumers = 4, per_producer = 2000;
  auto [tx, rx] = make_channel<int>();
  // Each consumer appends to its own vector, so the results need no lock.
  std::vector<std::vector<int>> received(consumers);
  std::vector<std::thread> threads;
  for (int c = 0; c < consumers; ++c)
    threads.emplace_back([&, c, rx = rx] {
      while (auto v = rx.recv()) received[c].push_back(*v);
    });
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([p, tx = tx] {
      // The ranges do not overlap: producer 3 sends 6000 to 7999. Sorted, item i must therefore
      // equal i, and a lost or doubled item shows.
      for (int i = 0; i < per_producer; ++i) tx.send(p * per_producer + i);
    });
  // The test's own sender must go before the joins, or the consumers would wait for more items and
  // never end.
  tx.reset();
  for (auto& t : threads) t.join();

  std::vector<int> all;
  for (auto& r : received) all.insert(all.end(), r.begin(), r.end());
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), std::size_t(producers * per_producer));
  for (int i = 0; i < producers * per_producer; ++i) EXPECT_EQ(all[i], i);
}

}  // namespace
}  // namespace tarnwick
