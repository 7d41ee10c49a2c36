// The program's own compress and restore, as qz runs them: one call each, with the work blocks
// they need. Whatever writes a container or restores a file into a named destination comes
// through here, so that another way of packing (several pieces at once) replaces one function
// and keeps its result and its messages.
#pragma once

#include <cstdint>
#include <string>

namespace qz {

// PackFile of the DOS paths `sourceDos` and `destinationDos`: the container's size, 0 when
// there was nothing to do, -1 after a failure whose message has been shown.
int32_t RunPack(const std::string& sourceDos, const std::string& destinationDos);

// UnpackFile of the DOS paths `containerDos` and `destinationDos`: the restored size (also
// when the destination was up to date), -1 after a failure whose message has been shown.
int32_t RunUnpack(const std::string& containerDos, const std::string& destinationDos);

}  // namespace qz
