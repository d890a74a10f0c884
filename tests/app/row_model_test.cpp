/*
 * Checks which table rows the app builds from its monitor lists, settings, filter and lookup
 * cache, and in which order. The fixture fills the monitor and the cache by hand, without a
 * refresh or a worker, and flattens the rows into one short string, so a single comparison covers
 * groups, counts and order. The numbers after G and C are positions in the process and connection
 * lists, so the order in which a test adds entries matters. The filter notices new lookup results
 * by the cache's version, so a write to the maps has to come with a version step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <sstream>

#include "app/app.h"
#include "app/row_model.h"
#include "os/folders.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// Rows as compact text: "G<process>:<open>/<total>" and "C<index>".
std::string describe(const std::vector<TableRow>& rows) {
  std::ostringstream out;
  for (const auto& row : rows) {
    // The space goes in only once something has been written, so an empty list gives an empty
    // string and no row leaves a trailing space.
    if (out.tellp() > 0) out << ' ';
    if (const auto* g = std::get_if<GroupRow>(&row))
      out << 'G' << g->process << ':' << g->open << '/' << g->total;
    else
      out << 'C' << std::get<ConnRow>(row).index;
  }
  return out.str();
}

class RowModel : public ::testing::Test {
 protected:
  // The helpers and tests dereference this pointer, so a cache has to exist before the first of
  // them runs.
  RowModel() { app.lookups.cache = std::make_shared<LookupCache>(); }

  // Returns the position in the process list, which is the number after G; the pid is separate and
  // only matters to the filter and the order. The default path lies outside any home folder.
  std::size_t add_process(std::string name, std::uint32_t pid,
                          std::optional<std::filesystem::path> path = "/usr/bin/prog") {
    app.monitor.processes.push_back({std::move(name), std::move(path), pid, true});
    return app.monitor.processes.size() - 1;
  }

  // Seen first at t0 + first and last at t0 + last; open ones are seen by the latest refresh.
  std::size_t add_conn(std::size_t process, IpAddr ip, std::uint16_t port, bool open = true,
                       std::chrono::seconds first = 0s, std::chrono::seconds last = 100s) {
    Connection c;
    c.process = process;
    c.remote_ip = ip;
    c.remote_port = port;
    c.first_seen = t0 + first;
    c.last_seen = t0 + last;
    // Having a socket is what makes a connection open; a closed one stays in the list with no
    // sockets.
    if (open)
      c.sockets.push_back({SocketAddr{IpAddr::v4(10, 0, 0, 2), 50000}, TcpState::Established});
    app.monitor.connections.push_back(std::move(c));
    // The index is kept in step by hand, as no refresh runs here. Adding the same process, address
    // and port twice would leave it pointing at the later entry.
    app.monitor.conn_index[{process, ip, port}] = app.monitor.connections.size() - 1;
    return app.monitor.connections.size() - 1;
  }

  // Changes the cache as its writers do: the version moves with the maps.
  void store(auto write) {
    // Takes no lock, which holds only while no other thread uses the cache; the one test with a
    // second thread stores nothing.
    write(*app.lookups.cache);
    // The version moves without a change record, so the next filtered build reads the texts of all
    // connections afresh and not just this address.
    ++app.lookups.cache->version;
  }
  void locate(IpAddr ip, auto fill) {
    GeoInfo info;
    fill(info);
    store([&](LookupCache& cache) { cache.geo[ip] = geo_state::Found{info}; });
  }
  void name(IpAddr ip, PtrState ptr) {
    store([&](LookupCache& cache) { cache.ptr[ip] = std::move(ptr); });
  }

  std::string rows() { return describe(app.build_rows()); }
  // The filter stays set after the call, so a later plain rows() would still use it.
  std::string rows_with_filter(std::string filter) {
    app.filter = std::move(filter);
    return rows();
  }

  App app;
  const TimePoint t0 = TimePoint{} + 1000h;
  // None of the three addresses is private, so they show while show_lan is off, its default.
  const IpAddr a1 = IpAddr::v4(93, 184, 216, 34);
  const IpAddr a2 = IpAddr::v4(140, 82, 112, 3);
  const IpAddr a3 = IpAddr::v4(151, 101, 1, 69);
};

// -- filter

TEST_F(RowModel, EmptyListGivesNoRows) {
  EXPECT_EQ(rows(), "");
  EXPECT_EQ(rows_with_filter("x"), "");
}

TEST_F(RowModel, BlankFilterIsNoFilterAndLeavesCacheAlone) {
  auto p = add_process("a.exe", 10);
  add_conn(p, a1, 443);
  add_conn(p, a2, 80);
  const std::string all = rows();
  EXPECT_EQ(all, "G0:2/2 C0 C1");

  // With the cache lock held elsewhere, a filter without words must not wait for it.
  std::unique_lock lock(app.lookups.cache->mutex);
  // The no-break space and the ideographic space count as white space too, so the text holds no
  // word at all.
  app.filter = " \t\u00a0\u3000 ";
  auto result = std::async(std::launch::async, [&] { return describe(app.build_rows()); });
  // The time limit turns a wait for the lock into a failed expectation instead of a hanging test.
  const bool finished = result.wait_for(30s) == std::future_status::ready;
  // Must come before get(): if the build does wait for the lock, get() would otherwise wait for
  // ever on a thread that this one is blocking.
  lock.unlock();
  EXPECT_TRUE(finished);
  EXPECT_EQ(result.get(), all);
}

TEST_F(RowModel, WordsMatchAnyPieceIgnoringCase) {
  auto chrome = add_process("chrome.exe", 100);
  auto upper = add_process("CHROME.EXE", 200);
  auto firefox = add_process("firefox.exe", 300);
  auto tool = add_process("Überwachung", 400);
  add_conn(chrome, a1, 443);   // C0: both words
  add_conn(chrome, a2, 80);    // C1: 443 only in its location
  add_conn(chrome, a3, 80);    // C2: no 443
  add_conn(upper, a1, 443);    // C3
  add_conn(firefox, a1, 443);  // C4: no chrome
  add_conn(tool, a3, 3389);    // C5: RDP
  locate(a2, [](GeoInfo& g) { g.as = "AS64443 Example"; });

  // Every word has to match, but each may match another piece: for C0 the process name and the
  // port, for C1 the name and the 443 inside AS64443.
  EXPECT_EQ(rows_with_filter("  Chrome 443 "), "G0:2/2 C0 C1 G1:1/1 C3");
  EXPECT_EQ(rows_with_filter("rdp"), "G3:1/1 C5");
  EXPECT_EQ(rows_with_filter("ÜBER"), "G3:1/1 C5");          // beyond ASCII
  EXPECT_EQ(rows_with_filter("/usr/bin 300"), "G2:1/1 C4");  // path and pid
  // A word may hit in the middle of a number: 44 is in port 443 and in AS64443, but nowhere in C2
  // or C5.
  EXPECT_EQ(rows_with_filter("44"), "G0:2/2 C0 C1 G1:1/1 C3 G2:1/1 C4");

  std::string many_words;
  for (int i = 0; i < 70; ++i) many_words += "chrome ";
  // With 71 words the last one still counts; were it dropped, C2 would appear and the first group
  // would read 3/3.
  EXPECT_EQ(rows_with_filter(many_words + "443"), "G0:2/2 C0 C1 G1:1/1 C3");
}

TEST_F(RowModel, WordsMatchCountryCodeAndNames) {
  auto p = add_process("x", 7, std::nullopt);
  add_conn(p, a1, 443);  // located in DE
  add_conn(p, a2, 443);  // not located
  add_conn(p, a3, 443);  // reverse name still pending
  locate(a1, [](GeoInfo& g) {
    g.country = "Germany";
    g.country_code = "DE";
  });
  // The stored country name Germany does not contain "de", so the hit has to come from the code.
  EXPECT_EQ(rows_with_filter("de"), "G0:1/1 C0");

  store([&](LookupCache& cache) { cache.dns[a2] = {"github.com"}; });
  EXPECT_EQ(rows_with_filter("GitHub"), "G0:1/1 C1");

  name(a3, ptr_state::Pending{});
  // A pending reverse name adds nothing to search, and the connection simply does not match until
  // the name arrives.
  EXPECT_EQ(rows_with_filter("fastly"), "");
  name(a3, ptr_state::Name{"x.fastly.net"});
  EXPECT_EQ(rows_with_filter("fastly"), "G0:1/1 C2");
}

TEST_F(RowModel, SearchTextsFollowCacheVersionAndList) {
  auto p = add_process("x", 7, std::nullopt);
  add_conn(p, a3, 80, false, 0s, 50s);  // C0, closed
  add_conn(p, a1, 443);                 // C1
  add_conn(p, a2, 443);                 // C2
  EXPECT_EQ(rows_with_filter("fastly"), "");

  // While the version stands, what was read before is used and the maps are left alone.
  app.lookups.cache->ptr[a1] = ptr_state::Name{"a.fastly.net"};
  EXPECT_EQ(rows_with_filter("fastly"), "");
  ++app.lookups.cache->version;
  EXPECT_EQ(rows_with_filter("fastly"), "G0:1/1 C1");

  // The old text has to go with the new one, or C1 would still be found by "fastly" below.
  name(a1, ptr_state::Name{"a.example"});  // replaces, not adds
  name(a2, ptr_state::Name{"b.fastly.net"});
  EXPECT_EQ(rows_with_filter("fastly"), "G0:1/1 C2");
  EXPECT_EQ(rows_with_filter("80"), "G0:0/1 C0");

  app.remove_closed();  // a1 and a2 move down to 0 and 1
  // The list shrank while the cache version stood still. Texts kept by the old positions would
  // give a.example for C1 and miss it, so the change of the list has to be noticed as well.
  EXPECT_EQ(rows_with_filter("fastly"), "G0:1/1 C1");
  EXPECT_EQ(rows_with_filter("80"), "");
  add_conn(p, a3, 8080);  // a refresh adds one
  EXPECT_EQ(rows_with_filter("8080"), "G0:1/1 C2");

  // Another cache: nothing kept from the old one counts.
  app.lookups.cache = std::make_shared<LookupCache>();
  EXPECT_EQ(rows_with_filter("fastly"), "");
}

TEST_F(RowModel, SearchTextsFollowTheChangeLogAndStartAfreshBeyondIt) {
  enum class Record { logged, log_overflowed, version_moved_without_record };
  for (Record record :
       {Record::logged, Record::log_overflowed, Record::version_moved_without_record}) {
    SCOPED_TRACE(int(record));
    // Drops the filter, the list and all remembered search texts, so that no pass profits from the
    // one before.
    app = App{};
    app.lookups.cache = std::make_shared<LookupCache>();
    LookupCache& cache = *app.lookups.cache;
    auto p = add_process("x", 7, std::nullopt);
    add_conn(p, a1, 443);  // C0
    add_conn(p, a2, 443);  // C1
    EXPECT_EQ(rows_with_filter("fastly"), "");

    // a2's name is written without a record of its own: only a fresh start reads it.
    cache.ptr[a2] = ptr_state::Name{"b.fastly.net"};
    cache.ptr[a1] = ptr_state::Name{"a.fastly.net"};
    switch (record) {
      case Record::logged:
        cache.changed(a1);
        break;
      case Record::log_overflowed:
        cache.changed(a1);
        // Together with the record for a1 this makes one more than the limit, so the log can no
        // longer tell all that changed. The flood names a3, which no connection here uses, so a2
        // can only be found by reading everything.
        for (std::size_t i = 0; i < LookupCache::change_log_limit; ++i) cache.changed(a3);
        break;
      case Record::version_moved_without_record:
        ++cache.version;
        break;
    }
    // With a complete log only a1 is read again and a2's unrecorded name stays unseen; in the
    // other two cases everything is read and both match.
    EXPECT_EQ(rows_with_filter("fastly"), record == Record::logged ? "G0:1/1 C0" : "G0:2/2 C0 C1");

    // Frames without changes keep what they know; the next logged change is followed again.
    EXPECT_EQ(rows_with_filter("fastly"), record == Record::logged ? "G0:1/1 C0" : "G0:2/2 C0 C1");
    cache.ptr[a1] = ptr_state::NoName{};
    cache.changed(a1);
    // Losing a1's name leaves nothing in the logged case, where a2 was never read, and C1 in the
    // others.
    EXPECT_EQ(rows_with_filter("fastly"), record == Record::logged ? "" : "G0:1/1 C1");
  }
}

// -- switches and groups

TEST_F(RowModel, ClosedAndLocalSwitches) {
  // By name alone alpha.exe would come first, so its place at the end shows that open connections
  // weigh more than the name.
  auto gone = add_process("alpha.exe", 1);
  auto live = add_process("zulu.exe", 2);
  add_conn(gone, a1, 443, false, 0s, 50s);
  add_conn(live, a2, 443);
  add_conn(live, IpAddr::v4(192, 168, 1, 10), 445);

  EXPECT_EQ(rows(), "G1:1/1 C1 G0:0/1 C0");  // the group with an open connection first
  app.settings.show_closed = false;
  // A group left without connections loses its heading too.
  EXPECT_EQ(rows(), "G1:1/1 C1");
  app.settings.show_lan = true;
  // Local connections were missing from the counts as well as from the rows: 1/1 becomes 2/2.
  EXPECT_EQ(rows(), "G1:2/2 C1 C2");
}

TEST_F(RowModel, OpenJudgedOnFilteredConnections) {
  auto a = add_process("a.exe", 1);
  auto b = add_process("b.exe", 2);
  add_conn(a, a1, 443);                   // open, but filtered out below
  add_conn(a, a2, 8080, false, 0s, 50s);  // closed
  add_conn(b, a3, 8080, false, 0s, 50s);
  // The open C0 is filtered out, so neither group counts as open and the name decides.
  EXPECT_EQ(rows_with_filter("8080"), "G0:0/1 C1 G1:0/1 C2");
  add_conn(b, a1, 8080);
  // C3 makes its group open, which lifts it above a.exe, and inside the group it stands before the
  // closed C2.
  EXPECT_EQ(rows_with_filter("8080"), "G1:1/2 C3 C2 G0:0/1 C1");
}

TEST_F(RowModel, CollapsedGroupKeepsCounts) {
  auto p = add_process("a.exe", 1);
  auto q = add_process("b.exe", 2);
  add_conn(p, a1, 443);
  add_conn(p, a2, 443, false, 0s, 50s);
  add_conn(q, a3, 443);
  // Collapsed groups are kept by process position, not by pid.
  app.collapsed.insert(p);
  EXPECT_EQ(rows(), "G0:1/2 G1:1/1 C2");
}

// -- order

TEST_F(RowModel, GroupsByOpenThenNameThenPid) {
  auto lower = add_process("chrome.exe", 900);
  auto upper = add_process("Chrome.exe", 100);
  auto b = add_process("B.exe", 500);
  auto longer = add_process("chrome.exe2", 50);
  for (auto p : {lower, upper, b, longer}) add_conn(p, a1, 443);
  // Each group has one open connection, so name and then pid decide. The pid only separates equal
  // names: 100 goes before 900, while chrome.exe2 stays last in spite of its pid 50.
  EXPECT_EQ(rows(), "G2:1/1 C2 G1:1/1 C1 G0:1/1 C0 G3:1/1 C3");
}

TEST_F(RowModel, ConnectionOrderInsideGroup) {
  auto p = add_process("a.exe", 1);
  add_conn(p, a1, 1, false, 0s, 40s);   // C0 closed long ago
  add_conn(p, a1, 2, true, 20s);        // C1 open, first seen later
  add_conn(p, a1, 3, false, 10s, 60s);  // C2 closed most recently
  add_conn(p, a1, 4, true, 0s);         // C3 open, first seen earliest
  add_conn(p, a1, 5, true, 20s);        // C4 ties with C1: index order
  // Open ones come first, earliest first_seen leading (0 s, 20 s, 20 s); closed ones follow with
  // the latest last_seen leading (60 s, then 40 s).
  EXPECT_EQ(rows(), "G0:3/5 C3 C1 C4 C2 C0");
}

// -- demonstration and clean-up

TEST_F(RowModel, DemonstrationHidesHomeFoldersAndPathless) {
  // The marker is asked from the platform code, so the test does not depend on where home folders
  // lie.
  const std::string marker(os::home_folder_marker());
  std::string upper_marker = marker;
  // The characters pass as unsigned because toupper is undefined for negative values other than
  // EOF.
  std::transform(upper_marker.begin(), upper_marker.end(), upper_marker.begin(),
                 [](unsigned char c) { return char(std::toupper(c)); });
  auto home = add_process("tool", 1, marker + "anna/tool");
  auto home_upper = add_process("Tool", 2, upper_marker + "Anna/Tool");
  auto system = add_process("System", 4, std::nullopt);
  auto shown = add_process("curl", 3, "/usr/bin/curl");
  for (auto p : {home, home_upper, system, shown}) add_conn(p, a1, 443);
  add_conn(shown, a2, 443, false, 0s, 50s);

  const std::string without = rows();
  // An empty value still counts as a demonstration; only an unset one does not.
  app.demo = "";
  EXPECT_EQ(rows(), "G3:1/2 C3 C4");
  EXPECT_NE(without.find("G3:1/2 C3 C4"), std::string::npos);
  // Hiding concerns the rows alone; the monitor keeps its connections.
  EXPECT_EQ(app.monitor.connections.size(), 5u);
}

TEST_F(RowModel, GroupIsLessAndConnectionIsLess) {
  auto a = add_process("b.exe", 2);
  auto b = add_process("B.exe", 1);
  auto c0 = add_conn(a, a1, 443, false, 0s, 50s);
  auto c1 = add_conn(b, a1, 443);
  std::vector<std::size_t> ga{c0}, gb{c1};
  EXPECT_TRUE(group_is_less(app, {b, gb}, {a, ga}));  // open first
  EXPECT_FALSE(group_is_less(app, {a, ga}, {b, gb}));
  // A group must not be less than itself, as a sort with this comparison requires.
  EXPECT_FALSE(group_is_less(app, {a, ga}, {a, ga}));
  const auto& conns = app.monitor.connections;
  EXPECT_TRUE(connection_is_less(conns[c1], conns[c0]));
  EXPECT_FALSE(connection_is_less(conns[c0], conns[c0]));
}

TEST_F(RowModel, RemoveClosedKeepsOrderAndRebuildsIndex) {
  auto p = add_process("a.exe", 1);
  add_conn(p, a1, 1);
  add_conn(p, a2, 2, false);
  add_conn(p, a3, 3);
  add_conn(p, a1, 4, false);
  // The selection is a position in the list, and after the removal position 2 no longer exists.
  app.selected = 2;
  app.remove_closed();

  // Refers to the list itself and not to a copy, so the checks after the second removal see the
  // current state.
  const auto& conns = app.monitor.connections;
  ASSERT_EQ(conns.size(), 2u);
  EXPECT_EQ(conns[0].remote_port, 1);
  EXPECT_EQ(conns[1].remote_port, 3);
  EXPECT_EQ(app.monitor.conn_index.size(), 2u);
  EXPECT_EQ(app.monitor.conn_index.at(ConnKey{p, a1, 1}), 0u);
  // a3 moved from position 2 to 1, and its index entry has to follow.
  EXPECT_EQ(app.monitor.conn_index.at(ConnKey{p, a3, 3}), 1u);
  EXPECT_FALSE(app.selected);
  EXPECT_EQ(app.monitor.processes.size(), 1u);

  app.selected = 1;
  app.remove_closed();  // nothing to remove
  EXPECT_EQ(conns.size(), 2u);
  EXPECT_EQ(app.monitor.conn_index.size(), 2u);
  // The selection is cleared even when no connection was removed.
  EXPECT_FALSE(app.selected);
}

}  // namespace
}  // namespace tarnwick
