// Program-wide state that start-up sets and the rest of the program reads.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// The program's instance handle, kept by start-up: the string table and every other resource
// are loaded from it.
extern qorwin::HINSTANCE ProgramInstance;

constexpr int kCommandLineCopySize = 128;

// The command line the program was started with, kept by start-up. Only whether it is empty
// matters: a program started with a command line stays in its start directory.
extern char CommandLineCopy[kCommandLineCopySize];

// The main window's position and size, whole window in screen coordinates; CW_USEDEFAULT
// (-32768) leaves the choice to the platform. Set from the default view before the window is
// created and kept current as it moves and changes size.
extern int16_t WindowX;
extern int16_t WindowY;
extern int16_t WindowWidth;
extern int16_t WindowHeight;

}  // namespace tarvolk
