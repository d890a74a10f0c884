#include "os/dns.h"

#include <gtest/gtest.h>

#include "os/windows/wine.h"

namespace tarnwick::os {
namespace {

// The queries themselves are not run here: Wine hands every name, "localhost" and cache-only
// queries included, to the host's resolver on the network.
TEST(DnsCacheTable, ExportFoundAndReadable) {
  DnsCacheTableFn read_table = find_dns_cache_table_fn();
  ASSERT_NE(read_table, nullptr);
  DnsCacheEntry* head = nullptr;
  const int ok = read_table(&head);
  if (test::under_wine()) {
    EXPECT_EQ(ok, 0);  // Wine keeps no cache to hand out
    EXPECT_EQ(head, nullptr);
  }
  for (DnsCacheEntry* e = ok ? head : nullptr; e;) {
    DnsCacheEntry* next = e->next;
    if (e->name) dns_free(const_cast<char16_t*>(e->name), dns_free_flat);
    dns_free(e, dns_free_flat);
    e = next;
  }
}

}  // namespace
}  // namespace tarnwick::os
