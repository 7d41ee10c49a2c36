#include "program/program_fonts.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

namespace tarvolk {

using namespace qorwin;

int16_t SystemLineHeight = 0;

void LoadProgramFonts(HWND mainWindow, const char* settingsFile) {
  char fontSwitch[145];
  GetPrivateProfileString("Qor Font", "QORFON", "", fontSwitch, sizeof fontSwitch, settingsFile);
  if (lstrcmpi(fontSwitch, "YES") == 0) {
    // A font file that cannot be added leaves the program as with the switch off.
    AddFontResource("QorFon.fon");
  }

  HDC dc = GetDC(mainWindow);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SystemLineHeight = static_cast<int16_t>(metrics.tmHeight + metrics.tmExternalLeading);
  ReleaseDC(mainWindow, dc);
}

}  // namespace tarvolk
