// The main window's initial position and size, from section [Qor DefView].
#pragma once

namespace tarvolk {

// Reads XS, YS, XP and YP of section [Qor DefView] of `settingsFile` into WindowX, WindowY,
// WindowWidth and WindowHeight: CW_USEDEFAULT for a missing or empty key, otherwise the
// decimal number at the start of the value cut to 16 bits (TextToInt), 0 when there is none.
// The four are read first and then set together.
void ReadDefaultView(const char* settingsFile);

}  // namespace tarvolk
