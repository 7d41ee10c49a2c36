// x11_screen_png PATH: writes the whole X screen of DISPLAY as a PNG file, for looking at what
// a run shows (there may be no other screenshot tool on the machine).
#include "platform/display/display.h"
#include "tests/platform/display/x11/x11_session.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_screen_png PATH\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_screen_png: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const qorwin::Surface pixels =
      qorwin_test::ReadPixels(display, RootWindow(display, screen), DisplayWidth(display, screen),
                              DisplayHeight(display, screen));
  XCloseDisplay(display);
  if (!qorwin::WriteSurfacePng(pixels, argv[1])) {
    std::fprintf(stderr, "x11_screen_png: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
