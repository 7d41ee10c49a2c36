// The compress operation: one source file into one container file.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// Compresses the file `source` into the container `destination`. `input` and `output` are work
// areas of 65520 bytes each: `input` receives each piece of the source, `output` its code
// stream. `window` owns the message boxes and is disabled while the encoder runs.
//
// Gives the size of the finished container (at least 64); 0 when there was nothing to do and
// nothing was touched (the destination is as new as the source, or the source is missing or
// its date cannot be read); -1 after a failure, which has been shown to the user in a box.
// A source that exists but cannot be read, or is no regular file (a FIFO, a device), gives
// message 76. The container is written under a temporary name beside the destination and
// replaces it only when complete and dated (files/safe_destination.h), with the check value of
// the source's bytes in its header; after a failure the destination is as it was and no
// temporary file is left. A destination that is the source itself, and a source too large for
// the container's 32-bit sizes, are refused before anything is created. Both files are closed
// while each piece is being packed; no file is open when the function returns.
int32_t PackFile(qorwin::HWND window, const char* source, const char* destination,
                 uint8_t* input, uint8_t* output);

}  // namespace tarvolk
