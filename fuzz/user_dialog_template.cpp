// Fuzzes the dialog template's text form: a parse either fails with a message or gives a
// template whose sizes are not negative and whose items are at most 255.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/user/resource_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qorwin::DialogTemplate dialog;
  std::string error;
  if (!qorwin::ParseDialogTemplate(text, &dialog, &error)) {
    if (error.empty() || !dialog.items.empty()) std::abort();
    return 0;
  }
  if (dialog.width < 0 || dialog.height < 0 || dialog.items.size() > 255) std::abort();
  for (const auto& item : dialog.items) {
    if (item.width < 0 || item.height < 0 || item.className.empty()) std::abort();
  }
  return 0;
}
