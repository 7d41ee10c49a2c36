// The profile (INI) format read from memory: the part of GetPrivateProfileString that does not
// touch files, so that it can be tested and fuzzed on its own. Not a public header.
#pragma once

#include <string_view>

#include "platform/types.h"

namespace qorwin::detail {

// Answers a GetPrivateProfileString query (same arguments and result) from `text`, the whole
// content of a profile file.
int ReadProfileText(std::string_view text, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                    LPSTR buffer, int size);

}  // namespace qorwin::detail
