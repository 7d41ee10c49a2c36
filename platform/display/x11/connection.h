// The x11 driver's one connection to the X server, its visual and atoms, and the descriptor
// the program's loops watch for it.
#pragma once

#include "platform/display/x11/xlib.h"

#include <string>

#include "platform/display/x11/pixel_layout.h"

namespace qorwin::x11 {

struct Connection {
  unsigned serial = 0;  // which connection of the process, from 1
  Display* display = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  GC gc = nullptr;  // for drawables of `depth`
  PixelLayout layout;
  int screenWidth = 0;
  int screenHeight = 0;

  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  Atom netWmName = 0;
  Atom netWmIconName = 0;
  Atom utf8String = 0;
  Atom motifWmHints = 0;
  Atom netWmState = 0;
  Atom netWmStateSkipTaskbar = 0;
  Atom netWmStateSkipPager = 0;
  Atom netWorkarea = 0;
  Atom netCurrentDesktop = 0;
  Atom netWmIcon = 0;
  Atom netWmWindowType = 0;
  Atom netWmWindowTypeDialog = 0;
  Atom netWmWindowTypeNormal = 0;
  Atom netActiveWindow = 0;
  Atom netWmPid = 0;

  // The extensions the driver uses where the server has them.
  bool haveRandr = false;  // monitors (RandR 1.5)
  int randrEventBase = 0;
  bool haveShape = false;  // icons without their plate
};

// The atom `name`, asked of the server once per connection.
Atom NamedAtom(const char* name);

// Connects to the display that DISPLAY names, once; true when connected (now or before). Fails
// when the server cannot be reached or offers no TrueColor visual of 15 bits or more.
bool OpenConnection();

// Closes the connection (the server destroys every window of it). Nothing when closed.
void CloseConnection();

// The live connection, or null while there is none (also once Xlib has found it broken).
Connection* Live();

// When Xlib has found the connection broken: closes it, gives the display's name in
// `displayName` and true; false otherwise. Called where the driver may end it, between events.
bool TakeLostConnection(std::string* displayName);

// A descriptor that is readable whenever the connection has something to handle: the X
// server's socket and a wake-up for events that Xlib has already read into its queue. It
// lives as long as the process, across connections, since the program's loops keep watching it.
int WatchedFd();

// After requests have been written: sends them, and when Xlib has meanwhile read events into
// its queue (the socket then stays quiet), makes WatchedFd readable so they are not left lying.
void FlushRequests();

// Takes the wake-up back before the queue is drained.
void ClearWakeUp();

}  // namespace qorwin::x11
