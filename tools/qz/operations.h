// The compress and restore as qz runs them: one call each, with the work blocks they need.
// Whatever writes a container or restores a file into a named destination comes through here.
// On one thread these are the program's own PackFile (at the exact level) and UnpackFile; at a
// level, or on several threads, the pieces are coded by qz's pipelines (tools/qz/parallel_pack.h,
// tools/qz/parallel_unpack.h) with the same bytes, results and messages.
#pragma once

#include <cstdint>
#include <string>

#include "codec/lzss.h"

namespace qz {

// The threads -j `requested` stands for: `requested` itself, or for 0 one for every processor
// this process may run on.
int ThreadsFor(int requested);

// The compress of the DOS paths `sourceDos` into `destinationDos` at `level` on `threads`
// threads (as ThreadsFor gives them; 1 at the exact level: the program's PackFile): the
// container's size, 0 when there was nothing to do, -1 after a failure whose message has been
// shown.
int32_t RunPack(const std::string& sourceDos, const std::string& destinationDos, int threads,
                tarvolk::LzssLevel level = tarvolk::LzssLevel::kExact);

// The restore of the DOS paths `containerDos` into `destinationDos` on `threads` threads (1: the
// program's UnpackFile): the restored size (also when the destination was up to date), -1
// after a failure whose message has been shown.
int32_t RunUnpack(const std::string& containerDos, const std::string& destinationDos,
                  int threads);

}  // namespace qz
