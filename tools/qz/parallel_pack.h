// The compress with its pieces packed on several threads, at any level of the encoder, through
// qz's pack pipeline (tools/qz/piece_pipeline.h): while one thread reads the source ahead and
// another writes the container in order, the others pack the pieces read.
// At the program's own level the container is byte for byte the one the program's compress
// writes; at every level it is the same for every number of threads, and every failure is
// reported as the program's compress reports it.
#pragma once

#include <cstdint>

#include "codec/lzss.h"
#include "platform/types.h"

namespace qz {

// Compresses the file `source` into the container `destination` (DOS paths) at `level` with
// `threads` threads packing pieces (each with a workspace of its own), at most a few pieces per
// thread in memory; with one thread, the calling thread reads, packs and writes each piece in
// turn. Gives what the program's PackFile gives for the same files: the container's size, 0
// when there was nothing to do, -1 after a failure whose message (owned by `window`) has been
// shown, with the destination as it was and no temporary file left. The files stay open
// throughout (no message is shown while one is). The source is read ahead in order by a thread
// of its own and the container written in order by the calling thread, while the pieces
// between them are packed.
int32_t PackOnThreads(qorwin::HWND window, const char* source, const char* destination,
                      int threads, tarvolk::LzssLevel level = tarvolk::LzssLevel::kExact);

}  // namespace qz
