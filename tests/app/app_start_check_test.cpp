/*
 * Tests App::start_check, from the text in the input field to the CheckStart handed to the
 * starter. The fixture's starter stores that request or throws in place of starting a thread, so
 * the shared state afterwards is what start_check itself left there. The tests cover trimming, the
 * reset of an earlier check's results, the settings passed along, the list of recent addresses and
 * a refused thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "base/ui_language.h"

namespace tarnwick {
namespace {

class StartCheck : public ::testing::Test {
 protected:
  StartCheck() {
    app.check_starter = [this](CheckStart s) {
      if (refuse_thread)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      started.push_back(std::move(s));
    };
  }
  // The UI language is global to the program, so a test that switches it to English must not leave
  // it so for the next one.
  ~StartCheck() override { set_ui_language(UiLanguage::De); }

  void check(std::string input) {
    app.check_input = std::move(input);
    app.start_check(ctx);
  }
  CheckState state() {
    std::lock_guard lock(app.check->mutex);
    return app.check->state;
  }
  // Leaves the results of a finished check behind, with several fields set, so a test can tell a
  // full reset from one that replaces the query alone.
  void put_old_state() {
    std::lock_guard lock(app.check->mutex);
    app.check->state.query = "old.org";
    app.check->state.aliases = {"alias.old.org"};
    app.check->state.error = "NXDOMAIN";
    app.check->state.dns_ms = 12;
    app.check->state.done = true;
  }

  App app;
  std::vector<CheckStart> started;
  bool refuse_thread = false;
  int repaints = 0;
  gui::Context ctx = gui::Context::with_waker([this](auto) { ++repaints; });
};

std::vector<std::string> numbered(int n) {
  std::vector<std::string> list;
  for (int i = 1; i <= n; ++i) list.push_back("site" + std::to_string(i) + ".org");
  return list;
}

TEST_F(StartCheck, BlanksOnlyChangeNothing) {
  app.settings.recent_urls = {"a.org"};
  put_old_state();
  const CheckState before = state();
  // Space, tab, line feed, no-break space, ideographic space.
  for (std::string blanks : {"", "   ", " \t\n", "\xC2\xA0", "\xE3\x80\x80 "}) {
    check(blanks);
    EXPECT_EQ(app.page, Page::Connections);
    EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"a.org"});
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(started.empty());
  }
}

TEST_F(StartCheck, TrimmedQueryGoesEverywhereWhileTheFieldKeepsItsBlanks) {
  put_old_state();
  app.settings.geo_online = false;
  check(" \t example.org\xE3\x80\x80\n");

  EXPECT_EQ(app.check_input, " \t example.org\xE3\x80\x80\n");
  EXPECT_EQ(app.page, Page::Check);
  EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"example.org"});
  // Apart from the query the state must equal a new one: the old alias, error, time and done flag
  // all have to be gone.
  CheckState fresh;
  fresh.query = "example.org";
  EXPECT_EQ(state(), fresh);

  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].query, "example.org");
  EXPECT_EQ(started[0].state, app.check);
  EXPECT_FALSE(started[0].geo_online);
  EXPECT_TRUE(started[0].german);
}

TEST_F(StartCheck, FlagsOfTheMomentOfTheStart) {
  // Both flags change between the two starts, in opposite directions to their first values, so a
  // flag kept from the first check would show in the second.
  set_ui_language(UiLanguage::En);
  app.settings.geo_online = true;
  check("a.org");
  set_ui_language(UiLanguage::De);
  app.settings.geo_online = false;
  check("b.org");
  ASSERT_EQ(started.size(), 2u);
  EXPECT_TRUE(started[0].geo_online);
  EXPECT_FALSE(started[0].german);
  EXPECT_FALSE(started[1].geo_online);
  EXPECT_TRUE(started[1].german);
}

TEST_F(StartCheck, RecentList) {
  struct Case {
    std::string name;
    std::vector<std::string> before;
    std::string input;
    std::vector<std::string> after;
  } cases[] = {
      {"other letter case moves to the front as typed",
       {"a.org", "Example.ORG", "b.org"},
       "example.org",
       {"example.org", "a.org", "b.org"}},
      {"already first", {"example.org", "a.org"}, "example.org", {"example.org", "a.org"}},
      {"non-ASCII case counts as different",
       {"b\xC3\xBC"
        "cher.de"},
       "b\xC3\x9C"
       "cher.de",
       {"b\xC3\x9C"
        "cher.de",
        "b\xC3\xBC"
        "cher.de"}},
      {"same letters, other length", {"a.org."}, "A.ORG", {"A.ORG", "a.org."}},
  };
  // An entry equal to the input but for ASCII letter case is replaced by the new spelling at the
  // front. The two forms of the umlaut count as different, and so do "a.org." and "A.ORG", so both
  // entries stay.
  for (const Case& c : cases) {
    app.settings.recent_urls = c.before;
    check(c.input);
    EXPECT_EQ(app.settings.recent_urls, c.after) << c.name;
  }
}

TEST_F(StartCheck, FifteenEntriesAndANewOne) {
  app.settings.recent_urls = numbered(15);
  check("new.org");
  // The new address takes the first place and site15.org drops off the end, which keeps the list
  // at fifteen.
  std::vector<std::string> want = numbered(14);
  want.insert(want.begin(), "new.org");
  EXPECT_EQ(app.settings.recent_urls, want);
}

TEST_F(StartCheck, OneOfTheFifteenAgain) {
  app.settings.recent_urls = numbered(15);
  check("SITE9.org");
  std::vector<std::string> want = numbered(15);
  // site9.org sits at index 8. It is taken out before the new spelling goes in front, so the
  // length stays fifteen and site15.org is not pushed out.
  want.erase(want.begin() + 8);
  want.insert(want.begin(), "SITE9.org");
  EXPECT_EQ(app.settings.recent_urls, want);
}

TEST_F(StartCheck, AListLongerThanFifteenIsCut) {
  // The reader accepts longer lists than the program writes.
  app.settings.recent_urls = numbered(20);
  check("site20.org");
  // Removing site20.org leaves 19 entries, putting it in front makes 20 again, and the cut to
  // fifteen keeps it with site1.org to site14.org.
  std::vector<std::string> want = numbered(14);
  want.insert(want.begin(), "site20.org");
  EXPECT_EQ(app.settings.recent_urls, want);
}

TEST_F(StartCheck, RefusedThreadEndsTheCheck) {
  refuse_thread = true;
  check("example.org");
  EXPECT_EQ(app.page, Page::Check);
  EXPECT_EQ(app.settings.recent_urls, std::vector<std::string>{"example.org"});
  CheckState s = state();
  EXPECT_EQ(s.query, "example.org");
  // No thread will ever finish this check, so start_check has to mark it done itself; it does so
  // without an error text. Page, query and recent list stay as for a started check.
  EXPECT_TRUE(s.done);
  EXPECT_FALSE(s.error);
  EXPECT_GE(repaints, 1);
}

}  // namespace
}  // namespace tarnwick
