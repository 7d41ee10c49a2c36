// LoadString: the instance's string table, parsed and converted to CP932 once.
#include <cstdio>
#include <map>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/resource_formats.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

using Cp932Table = std::map<UINT, std::string>;

// A table that cannot be read is reported once and serves no strings; a text without a CP932
// form is reported once and left out.
const Cp932Table& TableOf(HINSTANCE instance) {
  static std::map<HINSTANCE, Cp932Table> tables;
  const auto found = tables.find(instance);
  if (found != tables.end()) return found->second;
  Cp932Table& table = tables[instance];
  const std::string_view text = FindResourceText(instance, "STRINGTABLE", "STRINGS");
  StringTable parsed;
  std::string error;
  if (!ParseStringTable(text, &parsed, &error)) {
    std::fprintf(stderr, "qorwin: string table: %s\n", error.c_str());
    return table;
  }
  for (const auto& [id, utf8] : parsed) {
    if (const auto cp932 = Cp932FromUtf8(utf8)) {
      table.emplace(id, *cp932);
    } else {
      std::fprintf(stderr, "qorwin: string table: string %u has no CP932 form\n", id);
    }
  }
  return table;
}

}  // namespace

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  if (instance == nullptr) return 0;
  const Cp932Table& table = TableOf(instance);
  const auto found = table.find(id);
  if (found == table.end()) return 0;
  return CopyTextOut(found->second, buffer, size);
}

}  // namespace qorwin
