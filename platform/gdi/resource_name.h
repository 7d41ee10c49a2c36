// Resource names as the old interface passed them: a text, or a number in the low word of the
// pointer (what MAKEINTRESOURCE made).
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace qorwin::gdi {

inline bool IsNumberedResource(LPCSTR name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

inline WORD ResourceNumber(LPCSTR name) {
  return static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
}

// The name for messages: the text, or "#number".
inline std::string ResourceNameText(LPCSTR name) {
  if (!IsNumberedResource(name)) return name;
  std::string text(1, '#');
  text += std::to_string(ResourceNumber(name));
  return text;
}

}  // namespace qorwin::gdi
