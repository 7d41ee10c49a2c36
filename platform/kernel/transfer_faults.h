// Faults that tests ask for in the reads and writes of files by handle, and the watcher that a
// host may set over them. Not a public header.
#pragma once

#include <cstdint>

#include "platform/kernel/file_handles.h"
#include "platform/types.h"

namespace qorwin::detail {

// True when the transfer about to be made on the open file `handle` is to fail, as a test
// asked (qorwin::testing::FailTransfersWhere). Cheap when no test asked for anything.
bool TransferFails(const OpenHandle& handle, bool write, uint32_t count);

// Tells the watcher of WatchTransfers, if any, that `count` bytes (at least one) were just read
// or written on the open file `handle`, before its recorded position is moved past them.
void TellTransferWatcher(const OpenHandle& handle, bool write, uint32_t count);

}  // namespace qorwin::detail
