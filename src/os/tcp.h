#pragma once
#include <cstdint>

namespace tarnwick::os {

inline constexpr std::uint32_t af_inet = 2;
inline constexpr std::uint32_t af_inet6 = 23;
inline constexpr std::uint32_t tcp_table_owner_pid_all = 5;
inline constexpr std::uint32_t error_insufficient_buffer = 122;

// GetExtendedTcpTable: fills `table` (of `*size` bytes) with a row count followed by
// MIB_TCPROW_OWNER_PID (24 bytes) or MIB_TCP6ROW_OWNER_PID (56 bytes) rows. Returns 0,
// 122 with `*size` set to the bytes needed, or another error.
std::uint32_t get_extended_tcp_table(void* table, std::uint32_t* size, bool order,
                                     std::uint32_t family, std::uint32_t table_class,
                                     std::uint32_t reserved);

}  // namespace tarnwick::os
