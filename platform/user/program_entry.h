// The platform's start-up code: what runs before a program's WinMain and after it returns.
#pragma once

#include <span>

#include "platform/kernel/resources.h"
#include "platform/types.h"

namespace qorwin {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                int showState);

// Runs a program: makes its instance with `resources`, its command line from argv[1...] (each
// argument converted to CP932 and joined by blanks, at most 127 bytes), opens the program's end
// of the inter-program channel so that other programs of this user can send messages to its
// windows, calls `winMain` and gives its exit code. When the channel cannot be opened the
// program still runs, unreachable, after a warning on standard error. The channel's socket is
// removed when `winMain` returns (and when the process ends through exit()).
int RunProgram(std::span<const ResourceEntry> resources, int argc, char** argv,
               WinMainFunction winMain);

}  // namespace qorwin
