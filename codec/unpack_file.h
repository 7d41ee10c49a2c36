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
// -1 after a failure, which has been shown to the user in a box. A destination that is the
// container itself is refused before anything is touched; a chunk whose payload is longer than
// a work area, or whose stream would decode past it, ends the restore as a read failure.
// No file is open when the function returns.
int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output);

}  // namespace tarvolk
