/*
 * Turns four settings values into the main window's placement. Each key falls back on its own, so
 * a file with only XS=40 sets WindowX to 40 and leaves the other three at CW_USEDEFAULT.
 */
#include "settings/default_view.h"

#include <cstdint>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "settings/path_text.h"
#include "text/text.h"

namespace tarvolk {

namespace {

int16_t ReadViewValue(const char* key, const char* settingsFile) {
  char value[kSettingsValueSize];
  qorwin::GetPrivateProfileString("Qor DefView", key, "", value, sizeof(value), settingsFile);
  // The empty default makes a missing key look like an empty one, while "0" still counts as a real
  // position.
  if (qorwin::lstrcmpi(value, "") == 0) return static_cast<int16_t>(qorwin::CW_USEDEFAULT);
  return TextToInt(value);
}

}  // namespace

void ReadDefaultView(const char* settingsFile) {
  int16_t x = ReadViewValue("XS", settingsFile);
  int16_t y = ReadViewValue("YS", settingsFile);
  int16_t width = ReadViewValue("XP", settingsFile);
  int16_t height = ReadViewValue("YP", settingsFile);
  WindowX = x;
  WindowY = y;
  WindowWidth = width;
  WindowHeight = height;
}

}  // namespace tarvolk
