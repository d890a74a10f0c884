/*
 * Runs geo_thread to its end and checks how it groups queued addresses into requests, how it waits
 * around them and what it writes to the geo map. The worker runs on the calling thread, so the
 * replaced lookup and sleep functions also serve as hooks where a test can change the cache, queue
 * addresses or close the queue at an exact point. One round reads in the log as sleep 400, lookup,
 * repaint, sleep 4200. The queue must be closed before or during the run, otherwise the worker
 * would not return.
 */
#include "lookup/geo_worker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/ui_language.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

IpAddr addr(int i) {
  return IpAddr::v4(198, 51, std::uint8_t(i / 256), std::uint8_t(i % 256));
}

// Runs the worker on the test's thread over a fake client; every wait, request and repaint
// goes into one log.
struct Harness {
  std::optional<Sender<IpAddr>> tx;
  Receiver<IpAddr> rx;
  std::shared_ptr<LookupCache> cache = std::make_shared<LookupCache>();
  std::vector<std::string> log;
  std::vector<std::vector<IpAddr>> batches;
  std::vector<bool> languages;  // german, per batch
  // By default the request succeeds but names no address, which leaves the whole batch unanswered.
  std::function<GeoBatch(const std::vector<IpAddr>&)> reply = [](const std::vector<IpAddr>&) {
    return std::vector<GeoResult>{};
  };
  std::function<void(std::chrono::milliseconds)> on_sleep = [](std::chrono::milliseconds) {};
  // Once set it stays set, so a single check after the run covers all repaints.
  bool repaint_saw_lock_held = false;

  Harness() {
    auto [s, r] = make_channel<IpAddr>();
    tx = std::move(s);
    rx = std::move(r);
  }

  // Queues the address as the lookup request would: Pending, then onto the queue.
  void queue(const IpAddr& ip) {
    {
      std::lock_guard lock(cache->mutex);
      // emplace leaves an existing state alone, so queueing an address twice does not reset it.
      cache->geo.emplace(ip, geo_state::Pending{});
    }
    tx->send(ip);
  }

  GeoState state(const IpAddr& ip) {
    std::lock_guard lock(cache->mutex);
    auto it = cache->geo.find(ip);
    EXPECT_NE(it, cache->geo.end()) << to_string(ip);
    // A failed EXPECT does not stop the test, so a missing entry must not be dereferenced here.
    return it == cache->geo.end() ? GeoState{} : it->second;
  }
  bool has_entry(const IpAddr& ip) {
    std::lock_guard lock(cache->mutex);
    return cache->geo.contains(ip);
  }

  // Runs the worker to its end; the queue is closed first unless the test closes it itself.
  void run(bool close_first = true) {
    GeoWorkerOptions options;
    options.lookup = [this](const std::vector<IpAddr>& batch, bool german) {
      log.push_back("lookup " + std::to_string(batch.size()));
      batches.push_back(batch);
      languages.push_back(german);
      return reply(batch);
    };
    options.sleep = [this](std::chrono::milliseconds d) {
      log.push_back("sleep " + std::to_string(d.count()));
      on_sleep(d);
    };
    auto ctx = gui::Context::with_waker([this](gui::Context::Clock::time_point) {
      log.push_back("repaint");
      if (cache->mutex.try_lock()) {
        cache->mutex.unlock();
      } else {
        repaint_saw_lock_held = true;
      }
    });
    // The receiver moves into the worker, so a Harness can be run only once.
    Receiver<IpAddr> queue = std::move(rx);
    // Addresses already queued are still delivered after the close; the worker ends once they are
    // used up.
    if (close_first) tx.reset();
    geo_thread(std::move(queue), cache, ctx, options);
  }
};

TEST(GeoWorker, BatchesOfAtMostOneHundredWithTheWaitsBetween) {
  Harness h;
  for (int i = 0; i < 250; ++i) h.queue(addr(i));
  h.run();
  // The second element is filled in for each batch. The long wait follows the last batch too, even
  // though the queue is closed by then.
  std::vector<std::string> one = {"sleep 400", "", "repaint", "sleep 4200"};
  std::vector<std::string> expected;
  for (int n : {100, 100, 50}) {
    one[1] = "lookup " + std::to_string(n);
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(h.log, expected);
  ASSERT_EQ(h.batches.size(), 3u);
  // Order is kept across batches: address 137 must be at position 37 of batch 1.
  for (int i = 0; i < 250; ++i) EXPECT_EQ(h.batches[i / 100][i % 100], addr(i));
  EXPECT_FALSE(h.repaint_saw_lock_held);
}

// The second 0 takes no place in the first batch, which therefore holds 0 to 99 and leaves 100 for
// the next. The late 1 is sent again, because duplicates are dropped only within the batch being
// gathered.
TEST(GeoWorker, ADuplicateIsSentOnceAndDoesNotCount) {
  Harness h;
  h.queue(addr(0));
  h.queue(addr(0));
  for (int i = 1; i <= 100; ++i) h.queue(addr(i));
  h.queue(addr(1));
  h.run();
  ASSERT_EQ(h.batches.size(), 2u);
  std::vector<IpAddr> first;
  for (int i = 0; i < 100; ++i) first.push_back(addr(i));
  EXPECT_EQ(h.batches[0], first);
  EXPECT_EQ(h.batches[1], (std::vector<IpAddr>{addr(100), addr(1)}));
}

TEST(GeoWorker, AsksInTheLanguageOfEachBatch) {
  Harness h;
  set_ui_language(UiLanguage::En);
  h.reply = [](const std::vector<IpAddr>&) {
    // The language changes while the first request runs, so the first batch must report English
    // and the second German. A language read once at the start would give false twice.
    set_ui_language(UiLanguage::De);
    return std::vector<GeoResult>{};
  };
  h.on_sleep = [&](std::chrono::milliseconds d) {
    // Acts only in the wait after a request; the gathering wait passes through.
    if (d != 4200ms) return;
    if (h.batches.size() == 1) {
      h.queue(addr(2));  // arrives after the first batch
    } else {
      // Closing after the second batch is what lets the worker return, as the queue was left open
      // at the start.
      h.tx.reset();
    }
  };
  h.queue(addr(1));
  h.run(false);
  EXPECT_EQ(h.languages, (std::vector<bool>{false, true}));
}

TEST(GeoWorker, StoresEachOutcomeByTheRules) {
  Harness h;
  const GeoInfo berlin{"Deutschland", "DE",  "Berlin", "Berlin", "isp",
                       "org",         "AS1", 52.5,     13.4,     false};
  // The messages are matched exactly: private range in lower case means Local, while the same
  // words with a capital P are an ordinary failure that keeps its text.
  struct Case {
    std::variant<GeoInfo, std::string> outcome;
    GeoState expected;
  } cases[] = {
      {berlin, geo_state::Found{berlin}},
      {"private range", geo_state::Local{}},
      {"reserved range", geo_state::Local{}},
      {"Private range", geo_state::Failed{"Private range"}},
      {"invalid query", geo_state::Failed{"invalid query"}},
      {"", geo_state::Failed{""}},
  };
  const int n = int(std::size(cases));
  for (int i = 0; i < n; ++i) h.queue(addr(i));
  h.queue(addr(n));      // left unanswered while Pending
  h.queue(addr(n + 1));  // left unanswered after something else stored a location
  const IpAddr other = IpAddr::v4(203, 0, 113, 9);
  h.reply = [&](const std::vector<IpAddr>&) {
    {
      // The reply can take this lock only because the worker does not hold it during a request.
      std::lock_guard lock(h.cache->mutex);
      h.cache->geo[addr(n + 1)] = geo_state::Found{berlin};
    }
    std::vector<GeoResult> results;
    for (int i = 0; i < n; ++i) results.push_back({addr(i), cases[i].outcome});
    // Results are stored in order and without a check against the batch, so the later of the two
    // wins and the address ends as Found.
    results.push_back({other, "first"});  // not in the batch, and named twice
    results.push_back({other, berlin});
    return results;
  };
  h.run();
  for (int i = 0; i < n; ++i) EXPECT_EQ(h.state(addr(i)), cases[i].expected) << i;
  // An unanswered address fails only if it is still Pending; the next one was given a location
  // during the request and keeps it.
  EXPECT_EQ(h.state(addr(n)), GeoState{geo_state::Failed{""}});
  EXPECT_EQ(h.state(addr(n + 1)), GeoState{geo_state::Found{berlin}});
  EXPECT_EQ(h.state(other), GeoState{geo_state::Found{berlin}});
}

TEST(GeoWorker, AnEmptyReplyFailsEveryPendingAddressWithoutMessage) {
  Harness h;
  for (int i = 0; i < 3; ++i) h.queue(addr(i));
  h.run();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.state(addr(i)), GeoState{geo_state::Failed{""}});
}

// Unlike a gap in a successful reply, a request error overwrites everything: the Found, the Local
// and the erased address all end as Failed with the error's text.
TEST(GeoWorker, ARequestErrorFailsEveryAddressOfTheBatchWhateverItsState) {
  Harness h;
  for (int i = 0; i < 3; ++i) h.queue(addr(i));
  h.reply = [&](const std::vector<IpAddr>&) -> GeoBatch {
    std::lock_guard lock(h.cache->mutex);
    h.cache->geo[addr(0)] = geo_state::Found{};
    h.cache->geo[addr(1)] = geo_state::Local{};
    h.cache->geo.erase(addr(2));
    return std::string("HTTP 503");
  };
  h.run();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.state(addr(i)), GeoState{geo_state::Failed{"HTTP 503"}});
  // A failed request is followed by the same long wait as a successful one.
  EXPECT_EQ(h.log.back(), "sleep 4200");
}

TEST(GeoWorker, AnOutcomeForAnAddressRemovedMeanwhileIsStored) {
  Harness h;
  h.queue(addr(0));
  h.queue(addr(1));
  const GeoInfo english{"Germany", "DE", "Berlin", "Berlin", "", "", "", 52.5, 13.4, false};
  h.reply = [&](const std::vector<IpAddr>&) {
    {
      // as a change of language does while the request runs
      std::lock_guard lock(h.cache->mutex);
      h.cache->geo.clear();
    }
    return std::vector<GeoResult>{{addr(0), english}};
  };
  h.run();
  EXPECT_EQ(h.state(addr(0)), GeoState{geo_state::Found{english}});
  EXPECT_FALSE(h.has_entry(addr(1)));  // unanswered and without entry: stays without one
}

TEST(GeoWorker, ClosingDuringTheGatheringWaitStillFinishesTheBatch) {
  Harness h;
  h.queue(addr(0));
  h.on_sleep = [&](std::chrono::milliseconds d) {
    if (d != 400ms) return;
    // Sent during the gathering wait, so it still joins the batch: the log shows one lookup of 2.
    h.queue(addr(1));  // queued just before the window closes
    h.tx.reset();
  };
  h.reply = [](const std::vector<IpAddr>& batch) {
    // Only the first address is answered, so the second must end as Failed without a message.
    return std::vector<GeoResult>{{batch[0], "private range"}};
  };
  h.run(false);
  EXPECT_EQ(h.log, (std::vector<std::string>{"sleep 400", "lookup 2", "repaint", "sleep 4200"}));
  EXPECT_EQ(h.state(addr(0)), GeoState{geo_state::Local{}});
  EXPECT_EQ(h.state(addr(1)), GeoState{geo_state::Failed{""}});
}

}  // namespace
}  // namespace tarnwick
