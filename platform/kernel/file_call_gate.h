// The gate that every call opening, making, renaming or committing a file passes, so that a
// process ending on a signal can remove its temporary files knowing that no other thread makes
// or opens one after that (EndFileCreation). Not a public header.
#pragma once

#include <shared_mutex>

namespace qorwin::detail {

// Held for the length of one such call; many threads pass at once. Once the gate is closed,
// waits for ever.
std::shared_lock<std::shared_mutex> PassFileCallGate();

// Waits for the calls under way, then closes the gate for good.
void CloseFileCallGate();

}  // namespace qorwin::detail
