// Display drivers: what shows the program's top-level windows to a person, or keeps them in
// memory when there is nobody. A driver is a small table of operations chosen by name at
// start-up; an operation a driver lacks is null in its table, and callers skip it.
//
// The user layer owns every top-level window's Surface and tells the driver about it; the
// driver never draws into a Surface itself.
//
// Platform settings, read from the environment when the driver is chosen:
//   QORWIN_DISPLAY    "headless" or "x11". Without it: x11 when DISPLAY is set and an x11
//                     driver is built in, headless otherwise; an x11 display that cannot be
//                     reached then gives headless, with a note on stderr. A driver named here
//                     that is not built in or cannot be opened stops a program's start
//                     (OpenRequestedDisplay); elsewhere it gives headless with a note.
//   QORWIN_SNAPSHOTS  a directory (headless): every box and dialog is written there as a PNG
//                     file "NNNN-kind.png" when it is shown, numbered from 0001 in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace qorwin {

struct DisplayDriver {
  const char* name;

  // False when a person can answer modal boxes and dialogs on this display; true when the
  // user layer must answer them itself by its box policy (the headless driver).
  bool answersModalByPolicy;

  // Opens the display. False when it cannot be reached. May be null.
  bool (*start)();
  // Closes the display. May be null.
  void (*stop)();

  // A top-level window has been made, with `surface` as its framebuffer (alive until
  // windowDestroyed) and `caption` (CP932) as its title.
  void (*windowCreated)(HWND window, const Surface* surface, LPCSTR caption);
  void (*windowDestroyed)(HWND window);
  // The window is now shown (`visible`), minimized (`minimized`), at `frame` (screen pixels).
  void (*windowStateChanged)(HWND window, bool visible, bool minimized, RECT frame);
  // The window's title is now `caption` (CP932).
  void (*windowCaptionChanged)(HWND window, LPCSTR caption);
  // The window is now the program's active window, whose keys the display should deliver.
  void (*windowActivated)(HWND window);
  // Pixels of `area` (surface coordinates) of the window's surface have changed.
  void (*surfaceChanged)(HWND window, const Surface& surface, RECT area);

  // A message box or dialog has been laid out and painted in `surface` and is about to wait
  // for an answer; `kind` is a short word such as "messagebox" or "dialog".
  void (*modalShown)(HWND window, const Surface& surface, const char* kind);

  // The person asked for the window's system menu (Alt+Space, a click on the system-menu box):
  // the display shows it next to `anchor` (screen pixels: the icon and its title, or the
  // system-menu box of the caption) for the person to choose from.
  void (*systemMenuRequested)(HWND window, RECT anchor);
  // The person asked for the window (its system menu's Switch To, a second start of the
  // program): the display shows it again where a window manager hid it, brings it in front of
  // other programs' windows and gives it the keyboard.
  void (*raiseRequested)(HWND window);

  // Sounds the beep `type` (MessageBeep's argument).
  void (*beep)(UINT type);

  // The file descriptor of the display's connection, for the program's loops to watch, or -1.
  int (*connectionFd)();
  // Handles whatever the connection has delivered (called when connectionFd is readable).
  void (*processEvents)();
};

// The driver named `name` ("headless", "x11"), or null when no such driver is built in.
const DisplayDriver* FindDisplayDriver(const char* name);

// Builds `driver` into this program: from now on FindDisplayDriver and the choice at start-up
// know it by its name, which must be one the platform knows ("x11"). Headless is always built
// in; a driver of its own library calls this from a registration object that linking the
// library brings in, before main (platform/display/x11/registration.cpp). False for a name the
// platform does not know.
bool BuildInDisplayDriver(const DisplayDriver& driver);

// The driver of this run, chosen at the first call by the settings above; an unknown or
// missing driver name says so on stderr once and gives the headless driver.
const DisplayDriver& CurrentDisplayDriver();

// Chooses and opens the driver of this run now, unless one is chosen already. False, with the
// reason in `error`, when QORWIN_DISPLAY names a driver that is not built in or whose display
// cannot be opened: a program asked to show itself there does not start, rather than run
// unseen. Without the setting it never fails (see above).
bool OpenRequestedDisplay(std::string* error);

// A driver's display has gone away under the program (the X server ended or the connection
// broke): says so in one line on stderr naming `displayName`, makes headless the driver from
// now on (what is shown after this is answered by its default button). True the first time in
// a run, when the driver is to ask the program to close as a close request from outside would
// (RequestProgramClose, which the user layer above offers).
bool DisplayWentAway(const char* displayName);

// Whether the display went away during this run.
bool DisplayWasLost();

// Writes `surface` as a PNG file (8-bit RGB) at the host path `path`. False when it cannot be
// written or the surface is empty; a partial file that this call created is removed again
// (what was at `path` before is never removed). It lives in the PNG writer's library
// (qorwin_display_png), which only the programs that write pictures link.
bool WriteSurfacePng(const Surface& surface, const char* path);

// The headless driver's view of the windows it was told about.
namespace headless {

// The framebuffer of top-level window `window`, or null when the driver does not know it.
const Surface* WindowSurface(HWND window);

// The host paths of the snapshots written so far in this run, in order.
std::vector<std::string> SnapshotPaths();

// What writes a snapshot: `surface` as a file at the host path `path`; false when it cannot.
using SnapshotWriter = bool (*)(const Surface& surface, const char* path);

// Makes `writer` the writer of the snapshots. The PNG writer's library calls this from its
// registration object, before main (platform/display/png_snapshots.cpp); a program without it
// writes no snapshots and says so once when QORWIN_SNAPSHOTS asks for them.
void BuildInSnapshotWriter(SnapshotWriter writer);

}  // namespace headless

namespace testing {

// Chooses the driver again from the settings, forgets a display that went away and restarts the
// snapshot numbering, as at the start of a run.
void ResetDisplay();

}  // namespace testing

}  // namespace qorwin
