// Faults that tests ask for in the reads and writes of files by handle. Not a public header.
#pragma once

#include "platform/kernel/file_handles.h"
#include "platform/types.h"

namespace qorwin::detail {

// True when the transfer about to be made on the open file `handle` is to fail, as a test
// asked (qorwin::testing::FailTransfersWhere). Cheap when no test asked for anything.
bool TransferFails(const OpenHandle& handle, bool write, UINT count);

}  // namespace qorwin::detail
