// Fuzzes the string table's text form: a parse either fails with a message or gives entries,
// and every entry's text converts to CP932 or is refused, never crashing either way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/kernel.h"
#include "platform/user/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qorwin::StringTable table;
  std::string error;
  if (!qorwin::ParseStringTable(text, &table, &error)) {
    if (error.empty() || !table.empty()) std::abort();
    return 0;
  }
  for (const auto& [id, entry] : table) {
    if (entry.find('\0') != std::string::npos) std::abort();  // no escape makes a zero byte
    (void)qorwin::Cp932FromUtf8(entry);
  }
  return 0;
}
