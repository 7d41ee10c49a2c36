// The program's embedded resources (generated from the text files of this folder).
#pragma once

#include <span>

#include "platform/kernel/resources.h"

namespace tarvolk {

std::span<const qorwin::ResourceEntry> ProgramResources();

}  // namespace tarvolk
