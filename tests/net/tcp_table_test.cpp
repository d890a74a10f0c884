/*
 * Tests how tcp_table fetches a table whose size is unknown beforehand, and how rows are then read
 * out of the raw words. FakeCall plays the system call from a script and notes each size it is
 * offered. The buffer starts with a row count, followed by fixed-size rows; the count functions
 * limit that number to what the buffer can hold, and the row functions pick fields by offset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "net/tcp_table.h"

namespace tarnwick {
namespace {

// A table call that answers from a script and records what it was given.
struct FakeCall {
  struct Answer {
    std::uint32_t result;
    std::uint32_t size = 0;  // for 122: the size it asks for
  };
  std::vector<Answer> answers;
  std::vector<std::uint32_t> sizes;  // the size argument of each call
  std::uint32_t rows = 0;            // written as the row count on success

  // The returned function keeps a pointer to this object, so the FakeCall must outlive it and must
  // not be moved meanwhile.
  GetTcpTableFn fn() {
    return [this](void* table, std::uint32_t* size, bool order, std::uint32_t family,
                  std::uint32_t table_class, std::uint32_t reserved) -> std::uint32_t {
      EXPECT_FALSE(order);
      EXPECT_EQ(family, os::af_inet6);
      EXPECT_EQ(table_class, 5u);
      EXPECT_EQ(reserved, 0u);
      sizes.push_back(*size);
      // Calls beyond the script succeed, so an unexpected extra call shows up in sizes instead of
      // reading past answers.
      Answer a = sizes.size() <= answers.size() ? answers[sizes.size() - 1] : Answer{0};
      if (a.result == os::error_insufficient_buffer) *size = a.size;
      // Only the count word is written; no rows follow it.
      if (a.result == 0) std::memcpy(table, &rows, 4);
      return a.result;
    };
  }
};

// The first try offers 16384 bytes. Each later one offers the size last asked for plus 4096, so
// 20000 gives 24096 and 100 gives 4196. The result has that size in words, rounded up, plus one:
// 24097 bytes give 6025 + 1 = 6026. After five calls that are too small, or on another error, a
// single zero word is left, which reads as a table without rows.
TEST(TcpTable, GrowthAndFailures) {
  constexpr std::uint32_t too_small = os::error_insufficient_buffer;
  struct Case {
    const char* name;
    std::vector<FakeCall::Answer> answers;
    std::vector<std::uint32_t> sizes;  // expected size argument of every call
    std::size_t words;                 // of the result
    std::uint32_t first_word;
  } cases[] = {
      {"first call fits", {{0}}, {16384}, 4097, 7},
      {"grows once", {{too_small, 20000}, {0}}, {16384, 24096}, 6025, 7},
      {"size not a multiple of four", {{too_small, 20001}, {0}}, {16384, 24097}, 6026, 7},
      {"succeeds on the fifth call",
       {{too_small, 100}, {too_small, 200}, {too_small, 300}, {too_small, 400}, {0}},
       {16384, 4196, 4296, 4396, 4496},
       1125,
       7},
      {"five times too small",
       {{too_small, 100}, {too_small, 200}, {too_small, 300}, {too_small, 400}, {too_small, 500}},
       {16384, 4196, 4296, 4396, 4496},
       1,
       0},
      {"other error", {{87}}, {16384}, 1, 0},
      {"other error after growing", {{too_small, 20000}, {1}}, {16384, 24096}, 1, 0},
  };
  for (const auto& c : cases) {
    FakeCall fake;
    fake.answers = c.answers;
    fake.rows = 7;
    TableBuffer buf = tcp_table(os::af_inet6, fake.fn());
    EXPECT_EQ(fake.sizes, c.sizes) << c.name;
    EXPECT_EQ(buf.size(), c.words) << c.name;
    // Stops here on an empty buffer, since the next line reads its first word.
    ASSERT_FALSE(buf.empty()) << c.name;
    EXPECT_EQ(buf[0], c.first_word) << c.name;
  }
}

// Behind the count word an IPv4 row takes 6 words and an IPv6 row 14. With 15 words, 14 / 6 = 2
// and 14 / 14 = 1 rows fit, however many are claimed; a smaller claim is kept as it is.
TEST(TcpTable, RowCountsAreClampedToTheBuffer) {
  struct Case {
    std::size_t words;
    std::uint32_t claimed;
    std::size_t v4, v6;
  } cases[] = {
      {1, 0, 0, 0},     {1, 1000, 0, 0},           {7, 1000, 1, 0},
      {12, 1000, 1, 0}, {13, 1000, 2, 0},          {15, 1000, 2, 1},
      {15, 1, 1, 1},    {29, 1000, 4, 2},          {4097, 5000, 682, 292},
      {4097, 3, 3, 3},  {6025, 100000, 1004, 430},
  };
  for (const auto& c : cases) {
    TableBuffer buf(c.words, 0);
    buf[0] = c.claimed;
    EXPECT_EQ(ipv4_row_count(buf), c.v4) << c.words << " words";
    EXPECT_EQ(ipv6_row_count(buf), c.v6) << c.words << " words";
  }
  // An empty buffer has not even a count word to read.
  EXPECT_EQ(ipv4_row_count(TableBuffer()), 0u);
  EXPECT_EQ(ipv6_row_count(TableBuffer()), 0u);
}

TEST(TcpTable, RowFieldsAsTheTableHoldsThem) {
  // Two IPv4 rows of six words each.
  TableBuffer v4 = {2, 0, 0, 0, 0, 0, 0, 5, 0, 0x5000, 0, 0xBB01, 1234};
  const std::uint8_t local[4] = {192, 168, 1, 20}, remote[4] = {8, 8, 4, 4};
  // Row 1 starts at word 1 + 6 = 7, so its addresses are words 8 and 10. Copying bytes keeps them
  // in network order on any host.
  std::memcpy(&v4[8], local, 4);
  std::memcpy(&v4[10], remote, 4);
  TcpRow r = ipv4_row(v4, 1);
  EXPECT_EQ(r.state, 5u);
  EXPECT_EQ(std::memcmp(r.local_addr, local, 4), 0);
  EXPECT_EQ(std::memcmp(r.remote_addr, remote, 4), 0);
  // The port sits in the low two bytes in network order: 0x5000 becomes 0x0050, which is 80, and
  // 0xBB01 becomes 0x01BB, which is 443.
  EXPECT_EQ(port_of(r.local_port), 80);
  EXPECT_EQ(port_of(r.remote_port), 443);
  EXPECT_EQ(r.pid, 1234u);

  // One IPv6 row of 56 bytes right after the count word.
  TableBuffer v6(1 + 14, 0);
  v6[0] = 1;
  auto* bytes = reinterpret_cast<unsigned char*>(v6.data()) + 4;
  for (int i = 0; i < 16; ++i) bytes[i] = std::uint8_t(0x20 + i);
  for (int i = 0; i < 16; ++i) bytes[24 + i] = std::uint8_t(0x40 + i);
  const std::uint32_t words[] = {99,     0x3500, 77,
                                 0x901F, 11,     4321};  // scope, port, scope, port, state, pid
  // The two 16-byte addresses fill offsets 0 to 15 and 24 to 39; these six words take the rest, up
  // to 56. The scopes 99 and 77 match no expected field, so a wrong offset is noticed.
  const std::size_t offsets[] = {16, 20, 40, 44, 48, 52};
  for (int i = 0; i < 6; ++i) std::memcpy(bytes + offsets[i], &words[i], 4);
  TcpRow s = ipv6_row(v6, 0);
  EXPECT_EQ(s.local_addr[0], 0x20);
  EXPECT_EQ(s.local_addr[15], 0x2F);
  EXPECT_EQ(s.remote_addr[0], 0x40);
  EXPECT_EQ(s.remote_addr[15], 0x4F);
  EXPECT_EQ(port_of(s.local_port), 53);
  EXPECT_EQ(port_of(s.remote_port), 8080);
  EXPECT_EQ(s.state, 11u);
  EXPECT_EQ(s.pid, 4321u);
}

}  // namespace
}  // namespace tarnwick
