// System metrics: the screen's size and the fixed sizes of frames, captions and icons.
#include <cstdio>
#include <cstdlib>

#include "platform/user/window_state.h"

namespace qorwin {
namespace {

constexpr int kDefaultScreenWidth = 640;
constexpr int kDefaultScreenHeight = 480;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// The size QORWIN_SCREEN ("800x600") gives, or the default; a malformed value is reported once.
ScreenSize ScreenFromSetting() {
  ScreenSize size{kDefaultScreenWidth, kDefaultScreenHeight};
  const char* setting = std::getenv("QORWIN_SCREEN");
  if (setting == nullptr || *setting == '\0') return size;
  int width = 0;
  int height = 0;
  // Catches anything after the height: 800x600 fills two fields and is accepted, 800x600x fills
  // three and is refused.
  char rest = 0;
  if (std::sscanf(setting, "%dx%d%c", &width, &height, &rest) == 2 && width >= 64 &&
      width <= 8192 && height >= 64 && height <= 8192) {
    return ScreenSize{width, height};
  }
  std::fprintf(stderr, "qorwin: QORWIN_SCREEN=\"%s\" is not WIDTHxHEIGHT (64 to 8192); using %dx%d\n",
               setting, kDefaultScreenWidth, kDefaultScreenHeight);
  return size;
}

// Empty means that the size is not settled yet. CurrentScreen fills it on demand, SetScreenSize
// overwrites it and ResetMetrics empties it.
std::optional<ScreenSize>& Screen() {
  static std::optional<ScreenSize> screen;
  return screen;
}

const ScreenSize& CurrentScreen() {
  auto& screen = Screen();
  // A display that has a screen sets its size when it is opened, so it is opened first.
  if (!screen) Display();
  // Tested again because opening the display may have set the size through SetScreenSize, which
  // then wins over the environment.
  if (!screen) screen = ScreenFromSetting();
  return *screen;
}

}  // namespace

// A size that is not positive is ignored and the earlier one stays. The 64 to 8192 limits of
// QORWIN_SCREEN do not apply here.
void SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  Screen() = ScreenSize{width, height};
}

// The next metric asked for settles the size afresh, reading QORWIN_SCREEN again if the display
// sets none.
void ResetMetrics() { Screen().reset(); }

int GetSystemMetrics(int index) {
  // This runs for every index, so even asking for a fixed metric can open the display.
  const ScreenSize& screen = CurrentScreen();
  switch (index) {
    case SM_CXSCREEN:
      return screen.width;
    case SM_CYSCREEN:
      return screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXFULLSCREEN:
      return screen.width;
    case SM_CYFULLSCREEN:
      // The 20 is the caption height given for SM_CYCAPTION, so the two must change together; a
      // 480 pixel screen leaves 460.
      return screen.height - 20;
    case SM_CYKANJIWINDOW:
      return 0;
    case SM_MOUSEPRESENT:
      return 1;
    case SM_DEBUG:
    case SM_SWAPBUTTON:
      return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 100;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      // ChooseIconPlace divides by this, so it must not be 0; a 640 pixel width gives 640 / 64 =
      // 10 icon places.
      return 64;
    case SM_MENUDROPALIGNMENT:
    case SM_PENWINDOWS:
      return 0;
    case SM_DBCSENABLED:
      return 1;
    default:
      return 0;
  }
}

int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // Bit 15 makes the result negative, so a caller may test for a value below 0; no other bit is
  // set.
  return State().keyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

}  // namespace qorwin
