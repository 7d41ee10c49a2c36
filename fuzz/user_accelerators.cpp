// Fuzzes the accelerator table's text form: a parse either fails with a message or gives
// entries that are virtual keys with known modifier flags.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/user/resource_formats.h"
#include "platform/user/user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<qorwin::AcceleratorEntry> entries;
  std::string error;
  if (!qorwin::ParseAcceleratorTable(text, &entries, &error)) {
    if (error.empty() || !entries.empty()) std::abort();
    return 0;
  }
  constexpr unsigned kKnownFlags =
      qorwin::FVIRTKEY | qorwin::FSHIFT | qorwin::FCONTROL | qorwin::FALT;
  for (const auto& entry : entries) {
    if ((entry.flags & ~kKnownFlags) != 0 || !(entry.flags & qorwin::FVIRTKEY)) std::abort();
    if (entry.key == 0 || entry.key > 0xFF) std::abort();
  }
  return 0;
}
