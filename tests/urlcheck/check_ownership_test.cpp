/*
 * Pins down which run may write into the shared check state when runs overlap or cannot start
 * their threads. Updates are matched to the state by query text alone, so a late result is dropped
 * when the text differs and accepted when it is the same. HeldRun parks a first run inside its
 * reverse query, a second run then replaces the state, and releasing the first shows what its late
 * results do.
 */
#include <gtest/gtest.h>

#include <thread>

#include "check_fakes.h"

namespace tarnwick {
namespace {

using test::address_record;
using test::CheckFixture;
using test::FakeNet;
using test::Flag;
using test::v4;

TEST(UpdateCheckState, AppliesOnlyForTheExactQueryButAlwaysRepaints) {
  CheckFixture f;
  f.restart("example.com");
  // The two texts differ only in letter case, which is enough to reject the update: done stays
  // false, yet the repaint count still rises to 1.
  update_check_state(f.state, "Example.com", f.gui, set_parse_error());
  EXPECT_FALSE(f.copy().done);
  EXPECT_EQ(*f.repaints, 1);
  update_check_state(f.state, "example.com", f.gui, set_parse_error());
  EXPECT_EQ(f.copy().error, "parse");
  EXPECT_EQ(*f.repaints, 2);
}

TEST(CheckGeoThread, StaleQueryChangesNothingAndDoesNotRepaint) {
  FakeNet net;
  CheckFixture f;
  f.restart("new");
  // No second thread exists here, so the entry is added without taking the state's mutex.
  f.state->state.entries.push_back(
      {v4(192, 0, 2, 1), std::nullopt, ptr_state::Pending{}, std::nullopt, geo_state::Pending{}});
  const CheckState before = f.copy();
  check_geo_thread({v4(192, 0, 2, 1)}, f.state, f.gui, "old", false, net.calls());
  EXPECT_EQ(f.copy(), before);
  EXPECT_EQ(*f.repaints, 0);
}

// The first run's reverse query and location request wait until the test lets them go.
struct HeldRun {
  Flag release;
  FakeNet net;
  std::thread thread;

  // The thread captures this and f by address, so both must stay in place until finish has joined
  // it; destroying a joinable std::thread ends the program.
  HeldRun(CheckFixture& f, const std::string& query) {
    net.hold_reverse = &release;
    net.hold_geo = &release;
    net.reverse_names[v4(192, 0, 2, 1)] = "first.example";
    net.dns[{"example.com", 1}] = {0, {address_record("example.com", v4(192, 0, 2, 1), 60)}};
    f.restart(query);
    thread = std::thread(
        [&f, this, query] { run_check(query, f.state, f.gui, true, false, net.calls()); });
    // The address being looked up came from the DNS answer, so past this point the run has its
    // answers and is stuck in the probe.
    net.reverse_asked.wait();
  }
  void finish() {
    release.set();
    thread.join();
  }
};

TEST(RunCheck, NewerCheckWithOtherTextNeverSeesTheOldResults) {
  CheckFixture f;
  HeldRun first(f, "example.com");

  FakeNet net;
  net.reverse_names[v4(192, 0, 2, 1)] = "second.example";
  // A failed location reply, another name and another TTL make the second result differ from the
  // first run's in every part, so any leak would break the comparison below.
  net.geo_reply = GeoBatch(std::string("HTTP 503"));
  net.dns[{"example.com", 1}] = {0, {address_record("example.com", v4(192, 0, 2, 1), 5)}};
  const CheckState second = f.run("http://example.com", net);
  ASSERT_TRUE(second.done);

  first.finish();
  EXPECT_EQ(f.copy(), second);
}

TEST(RunCheck, SameTextTwiceTakesResultsOfBothRuns) {
  CheckFixture f;
  HeldRun first(f, "example.com");

  // The second run of the same text is held as well, after its reverse query.
  Flag release_second;
  FakeNet net;
  net.hold_reverse = &release_second;
  net.reverse_names[v4(192, 0, 2, 1)] = "second.example";
  net.dns[{"example.com", 1}] = {0, {address_record("example.com", v4(192, 0, 2, 1), 5)}};
  f.restart("example.com");
  std::thread second([&] { run_check("example.com", f.state, f.gui, true, false, net.calls()); });
  // Without this wait the first run could finish before the second has its entry, and its name
  // would not land in the new list.
  net.reverse_asked.wait();

  // The earlier run ends first: its name lands in the new state, and so does its done
  // while the later run's probe is still out.
  first.finish();
  CheckState s = f.copy();
  EXPECT_TRUE(s.done);
  ASSERT_EQ(s.entries.size(), 1u);
  // TTL 5 belongs to the second run's answer and the name to the first run, so the entry mixes
  // both.
  EXPECT_EQ(s.entries[0].ttl, 5u);
  EXPECT_EQ(s.entries[0].ptr, PtrState(ptr_state::Name{"first.example"}));

  release_second.set();
  second.join();
  s = f.copy();
  // The later write wins: a name already filled in is replaced, not kept.
  EXPECT_EQ(s.entries[0].ptr, PtrState(ptr_state::Name{"second.example"}));
  EXPECT_TRUE(s.done);
}

TEST(RunCheck, RefusedThreadsLeaveTheirPartUndone) {
  struct Case {
    int limit;           // threads the system allows
    bool located;        // the location thread ran
    std::size_t probed;  // probe threads that ran
  } cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 1}, {3, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    FakeNet net;
    net.thread_limit = c.limit;
    net.dns[{"example.com", 1}] = {0,
                                   {address_record("example.com", v4(192, 0, 2, 1), 60),
                                    address_record("example.com", v4(192, 0, 2, 2), 60)}};
    CheckFixture f;
    CheckState s = f.run("example.com", net);
    EXPECT_TRUE(s.done);
    EXPECT_FALSE(s.error);
    ASSERT_EQ(s.entries.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const CheckEntry& e = s.entries[i];
      EXPECT_EQ(std::holds_alternative<geo_state::Found>(e.geo), c.located) << i;
      EXPECT_EQ(e.probe.has_value(), i < c.probed) << i;
      // The reverse lookup runs on the probe thread, so a refused probe leaves the name pending as
      // well.
      EXPECT_EQ(std::holds_alternative<ptr_state::Pending>(e.ptr), i >= c.probed) << i;
    }
  }
}

}  // namespace
}  // namespace tarnwick
