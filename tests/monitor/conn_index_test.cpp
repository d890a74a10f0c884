#include "monitor/conn_index.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tarnwick {
namespace {

// Keys that differ in one field only, so that every field takes part in equality.
std::vector<ConnKey> keys(std::size_t n) {
  std::vector<ConnKey> out;
  for (std::size_t i = 0; i < n; ++i) {
    const IpAddr ip = IpAddr::v4(20, 0, std::uint8_t(i / 3 >> 8), std::uint8_t(i / 3));
    out.push_back({i % 3 == 0 ? 1u : 2u, ip, std::uint16_t(i % 3 == 2 ? 80 : 443)});
  }
  out.push_back({1, IpAddr::v6({20}), 443});  // an IPv6 address with IPv4's first byte
  return out;
}

TEST(ConnIndex, BehavesLikeAMapAcrossGrowthAndClear) {
  const std::vector<ConnKey> all = keys(5000);
  ConnIndex index;
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(index.find(all[0]), nullptr);
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto [value, inserted] = index.try_emplace(all[i], i);
    ASSERT_TRUE(inserted) << i;
    EXPECT_EQ(value, i);
  }
  EXPECT_EQ(index.size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(index.at(all[i]), i) << i;

  // An existing key keeps its value; operator[] reaches it for writing.
  auto [value, inserted] = index.emplace(all[7], 99);
  EXPECT_FALSE(inserted);
  EXPECT_EQ(value, 7u);
  index[all[7]] = 70;
  EXPECT_EQ(index.at(all[7]), 70u);
  EXPECT_EQ((index[ConnKey{3, all[7].remote_ip, 443}]), 0u);  // absent: inserted as 0
  EXPECT_EQ(index.size(), all.size() + 1);

  const ConnKey missing{1, IpAddr::v4(8, 8, 8, 8), 443};
  EXPECT_FALSE(index.contains(missing));
  EXPECT_THROW(index.at(missing), std::out_of_range);

  // Cleared, it is rebuilt the way the remove-closed operation does.
  index.clear();
  EXPECT_TRUE(index.empty());
  EXPECT_FALSE(index.contains(all[0]));
  index.emplace(all[10], 0);
  index.emplace(all[20], 1);
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index.at(all[20]), 1u);
  EXPECT_FALSE(index.contains(all[0]));
}

}  // namespace
}  // namespace tarnwick
