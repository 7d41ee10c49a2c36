// The name of a resource as the registry knows it: a text name as it is, a number made by
// MAKEINTRESOURCE as "#n".
#pragma once

#include <string>

#include "platform/user/user.h"

namespace qorwin {

inline std::string ResourceNameText(LPCSTR name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  return name;
}

}  // namespace qorwin
