// The restore operation: the file held in one container back into a file of its own.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// What a restore does once per chunk, after its piece is decoded and before it is written, while
// no file of the restore is open: the program lets waiting messages through (PumpMessages, in
// the shell, where its message loop lives), so that a command handled there runs nested with
// work areas of its own; a console host does nothing (kNothingBetweenPieces).
using BetweenPieces = void (*)();
inline constexpr BetweenPieces kNothingBetweenPieces = nullptr;

// Restores the file held in the container `container` as `destination`. `input` and `output`
// are work areas of 65520 bytes each: `input` receives each chunk's payload, `output` the
// decoded piece. `window` owns the message boxes and is disabled while each chunk is decoded;
// `betweenPieces` runs once per chunk while the window is disabled and no file is open.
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
// the recorded size end it with message 77; a check mark with a few bits flipped makes the
// header damaged (not a container). Each failure is one fault of codec/container_faults.h, in
// the order of codec/container_reading.h. The file is restored under a temporary name beside
// the destination and replaces it only when complete, verified and dated; after a failure the
// destination is as it was and no temporary file is left. No file is open when the function
// returns.
int32_t UnpackFile(qorwin::HWND window, const char* container, const char* destination,
                   uint8_t* input, uint8_t* output, BetweenPieces betweenPieces);

}  // namespace tarvolk
