// The default directory of the settings file, entered when the main window is created.
#pragma once

#include <cstdint>

namespace tarvolk {

// Moves the program to the drive and directory `path` names (its first character is always
// taken as the drive letter; a trailing backslash is allowed). Gives 0 when both have become
// current; 1 when the drive does not exist (the current drive is then unchanged), the
// directory does not exist (the drive stays selected), or `path` is longer than 144 bytes.
int16_t EnterDirectory(const char* path);

// Applies DEFDIR of section [Qor CurDir] of `settingsFile` unless the program was started with
// a command line or the value is empty; when it cannot be entered, goes back to
// StartDirectory.
void ReadDirectorySettings(const char* settingsFile);

}  // namespace tarvolk
