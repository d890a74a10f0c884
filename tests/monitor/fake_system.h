/*
 * Supplies a MonitorPlatform whose answers come from plain fields that a test fills in and may
 * change between two refreshes.
 */
#pragma once
// Made-up tables, process snapshots, image paths and clock for the refresh.
#include <chrono>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <vector>

#include "monitor/monitor.h"
#include "support/tcp_rows.h"

namespace tarnwick::test {

// The parse result is dereferenced unchecked, so ip must be a valid address literal.
inline SocketAddr sa(const char* ip, std::uint16_t port) {
  return {*parse_ip(ip), port, 0, 0};
}

struct FakeSystem {
  std::vector<FakeRow> v4;
  std::vector<FakeRow> v6;
  bool v4_unreadable = false;
  std::optional<ProcessNames> names = ProcessNames{};
  std::unordered_map<std::uint32_t, std::filesystem::path> paths;
  // Process ids in the order their image paths were asked for, including queries that found
  // nothing.
  std::vector<std::uint32_t> path_queries;
  TimePoint now = TimePoint{} + std::chrono::seconds(1000);

  // The callbacks hold this and read the fields when called, so later edits take effect and the
  // FakeSystem must outlive them.
  MonitorPlatform platform() {
    return {
        .tcp_table =
            [this](std::uint32_t family) {
              if (family == os::af_inet) return v4_unreadable ? TableBuffer{0} : ipv4_table(v4);
              return ipv6_table(v6);
            },
        .process_names = [this] { return names; },
        .process_image_path = [this](std::uint32_t pid) -> std::optional<std::filesystem::path> {
          path_queries.push_back(pid);
          auto it = paths.find(pid);
          if (it == paths.end()) return std::nullopt;
          return it->second;
        },
        .now = [this] { return now; },
    };
  }
};

}  // namespace tarnwick::test
