// The platform's start-up code: what runs before a program's WinMain and after it returns.
#pragma once

#include <span>

#include "platform/kernel/resources.h"
#include "platform/types.h"

namespace qorwin {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                int showState);

// The exit code of a program whose start failed.
constexpr int kStartFailedExitCode = 255;

// The exit code of a program whose display went away under it (it closed as on a close request
// from outside, its socket removed).
constexpr int kDisplayLostExitCode = 1;

// Runs a program: opens its display (DISPLAY, QORWIN_DISPLAY; see OpenRequestedDisplay), opens
// the program's end of the inter-program channel, so that other programs of this user can send
// messages to its windows, takes SIGTERM, SIGINT and SIGHUP as a request to close its windows
// (WatchTerminationSignals), makes its instance with `resources` and its command line from
// argv[1...] (each argument converted to CP932 and joined by blanks, at most 127 bytes), calls
// `winMain` and gives its exit code. `textCommands` are the WM_COMMAND numbers that other
// programs send with a text the program reads (see SetRemoteTextCommands); `dialogCommands` the
// WM_SYSCOMMAND numbers of its own that open a dialog, which the channel serves one at a time as
// it does the attempts to open an icon (SetRemoteDialogCommands).
//
// When a program of this user already has a window of class `ownClass` (when not null), the
// program does not start a second time: that window is asked to show itself (WM_SYSCOMMAND
// SC_TASKLIST, the system menu's Switch To, through the channel), a line on standard error
// says so and the exit code is 0. A program that does not answer within a few seconds counts
// as none.
//
// Nothing starts, the reason going to standard error and the exit code being
// kStartFailedExitCode, when the display that QORWIN_DISPLAY names cannot be opened, or when the
// channel cannot be opened (its directory missing and not to be made, not the user's own, open
// to others, a symbolic link ...; the message names the directory). When the display goes away
// while the program runs, the program closes and the exit code is kDisplayLostExitCode. The
// channel's socket is removed when `winMain` returns (and when the process ends through exit()).
int RunProgram(std::span<const ResourceEntry> resources, int argc, char** argv,
               WinMainFunction winMain, std::span<const WORD> textCommands,
               std::span<const WORD> dialogCommands = {}, LPCSTR ownClass = nullptr);

}  // namespace qorwin
