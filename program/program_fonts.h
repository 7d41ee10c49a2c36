// The suite font switch and the system font's line height, the program's unit of length.
#pragma once

#include <cstdint>

#include "platform/user/user.h"

namespace tarvolk {

// Cell height plus external leading of the system font, in pixels; 0 until LoadProgramFonts.
extern int16_t SystemLineHeight;

// Reads QORFON of section "Qor Font" of `settingsFile`; when it is "YES" in any letter case,
// adds the suite's font file "QorFon.fon" (bare name) to the system's fonts, ignoring failure.
// Then measures SystemLineHeight from a fresh display context of `mainWindow`. Shows nothing.
void LoadProgramFonts(qorwin::HWND mainWindow, const char* settingsFile);

}  // namespace tarvolk
