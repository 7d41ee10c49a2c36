// The restore operation: the file held in one container back into a file of its own.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// Restores the file held in the container `container` as `destination`. `input` and `output`
// are work areas of 65520 bytes each: `input` receives each chunk's payload, `output` the
// decoded piece. `window` owns the message boxes and is disabled while each chunk is decoded;
// waiting messages are let through once per chunk (PumpMessages), when no file is open, so a
// command handled there runs nested with its own work areas.
//
// Gives the number of bytes written to the restored file; the container's recorded source
// size when the destination was already as new as the recorded date and nothing was touched;
// -1 after a failure, which has been shown to the user in a box; never any other negative
// number. A destination that is the container itself is refused before anything is touched; a
// container that cannot be read or is no regular file gives message 76; a header with values
// no writer produces is not a container. A read error, a chunk whose payload is longer than a
// work area or whose stream would decode past it, and, in a container that carries this
// writer's check value, a piece of another length than its chunk records or bytes that do not
// match the check value end the restore as a read failure (75); chunks that give other than
// the recorded size end it with message 77. The file is restored under a temporary name beside
// the destination and replaces it only when complete, verified and dated; after a failure the
// destination is as it was and no temporary file is left. No file is open when the function
// returns.
int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output);

}  // namespace tarvolk
