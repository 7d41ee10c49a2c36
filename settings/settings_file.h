// The choice of the settings file at start-up: the program's own Tarvolk.ini or the suite's
// QorWin.ini.
#pragma once

#include "settings/path_text.h"

namespace tarvolk {

// The drive and directory the program was started in ("d:\apps\pack\"), set once at start-up.
extern char StartDirectory[kPathTextSize];

// The settings file every read of the program uses, set once at start-up.
extern char SettingsFileName[kPathTextSize];

// Chooses the settings file for the program `shortName` started in `directory` (a directory
// text with its trailing backslash), in this order:
//   1. directory + shortName + ".ini", when it has a [Qor Directory] section with entries;
//   2. shortName + ".ini" found by OpenFile's search (current directory, Windows directory,
//      system directory, program directory, PATH): its full path, lower-cased;
//   3. directory + "QorWin.ini", when it has a [Qor Directory] section with entries;
//   4. "QorWin.ini" alone, which the profile reader takes from the Windows directory.
// A section whose first entry is named NO counts as missing. The result is in WorkText and is
// valid only until WorkText's next use; it may be longer than SettingsFileName holds when
// `directory` is near its limit.
char* FindSettingsFile(const char* shortName, const char* directory);

}  // namespace tarvolk
