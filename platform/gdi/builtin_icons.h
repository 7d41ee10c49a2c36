// The icons the platform brings along for message boxes.
#pragma once

#include <string_view>

#include "platform/gdi/gdi.h"

namespace qorwin::gdi {

// The text form of built-in icon `id` (kIconIdHand ...), or an empty view for another id.
std::string_view BuiltinIconText(WORD id);

}  // namespace qorwin::gdi
