// The compress with its pieces packed on several threads: pieces are independent (each starts
// from a cleared ring and empty trees), so while one thread reads the source and writes the
// container in order, the others pack the pieces read ahead. The container is byte for byte the
// one the program's compress writes, and every failure is reported as it reports it.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace qz {

// Compresses the file `source` into the container `destination` (DOS paths) with `threads`
// threads packing pieces (each with a workspace of its own), at most a few pieces per thread
// in memory. Gives what the program's PackFile gives for the same files: the container's size,
// 0 when there was nothing to do, -1 after a failure whose message (owned by `window`) has been
// shown, with the destination as it was and no temporary file left. The files stay open
// throughout (no message is shown while one is); the source is read in order, by the calling
// thread, as the container is written.
int32_t PackOnThreads(qorwin::HWND window, const char* source, const char* destination,
                      int threads);

}  // namespace qz
