/*
 * Forwards to GetExtendedTcpTable and writes the size back whatever the result, so a caller that
 * gets 122 can allocate that many bytes and call again.
 */
#include "os/tcp.h"

#include <winsock2.h>

#include <iphlpapi.h>

namespace tarnwick::os {

std::uint32_t get_extended_tcp_table(void* table, std::uint32_t* size, bool order,
                                     std::uint32_t family, std::uint32_t table_class,
                                     std::uint32_t reserved) {
  DWORD bytes = *size;
  DWORD result = GetExtendedTcpTable(table, &bytes, order ? TRUE : FALSE, family,
                                     static_cast<TCP_TABLE_CLASS>(table_class), reserved);
  *size = bytes;
  return result;
}

}  // namespace tarnwick::os
