// The restore into a named file with its chunks decoded on several threads: one thread reads
// the container ahead and, in the chunks' order, checks each piece and writes it, while the
// others decode (tools/qz/chunk_pipeline.h). It refuses, checks and reports exactly what the
// program's restore does, with the same messages, and writes through the same safe replacement
// (files/safe_destination.h): the destination is the old file, whole, or the restored one,
// verified against its size and check value, dated as recorded.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qz {

// Restores the container `container` into `destination` (DOS paths) with `threads` threads
// decoding. Gives what the program's UnpackFile gives for the same files: the bytes restored;
// the recorded size when the destination was already as new as the recorded date and nothing
// was touched; -1 after a failure whose message (owned by `window`) has been shown, with the
// destination as it was and no temporary file left. The files stay open throughout (no message
// is shown while one is).
int32_t UnpackOnThreads(qorwin::HWND window, const char* container, const char* destination,
                        int threads);

}  // namespace qz
