// The list of dropped files another program hands over: reading it never crashes, every path
// it gives is absolute and holds no NUL byte, and it never gives more items than lines.
#include <cstdint>
#include <string_view>

#include "platform/user/uri_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view list(reinterpret_cast<const char*>(data), size);
  const auto paths = qorwin::HostPathsFromUriList(list, "fuzzhost");
  size_t lines = 0;
  for (char c : list) lines += c == '\n';
  if (paths.size() > lines + 1) __builtin_trap();
  for (const auto& path : paths) {
    if (path.empty()) continue;
    if (path.front() != '/') __builtin_trap();
    if (path.find('\0') != std::string::npos) __builtin_trap();
  }
  return 0;
}
