// A program's resources, as the program's build embeds them: each one a reviewable text file
// (string table, dialog template, accelerator table, bitmap, icon) found by type and name.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace qorwin {

struct ResourceEntry {
  const char* type;  // "STRINGTABLE", "DIALOG", "ACCELERATORS", "BITMAP", "ICON"
  const char* name;  // "DLG_ABOUT", "ICON_1" ...; the string table's is "STRINGS"
  const unsigned char* data;
  size_t size;
};

// Makes the instance handle of a running program whose resources are `resources`.
// The entries must outlive the instance.
HINSTANCE CreateProgramInstance(std::span<const ResourceEntry> resources);

// The text of resource `name` of `type` in `instance`, or an empty view when there is none.
// Names are compared without regard to case.
std::string_view FindResourceText(HINSTANCE instance, std::string_view type, std::string_view name);

}  // namespace qorwin
