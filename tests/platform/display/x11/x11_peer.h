// What a test's own connection to an X server finds out and does there, as any other program
// on the server could: where the keyboard focus is, the stack of a window's children, a
// window's 32-bit property and the names of its atoms, and a key pressed as a person would.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace qorwin_test {

// The window that has the keyboard focus, once the server has done what `display` asked.
inline ::Window FocusedWindow(Display* display) {
  XSync(display, False);
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

// The children of `window`, the lowest in the stack first; empty when it has none or is gone.
inline std::vector<::Window> Children(Display* display, ::Window window) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return {};
  std::vector<::Window> stack(children, children + count);
  if (children != nullptr) XFree(children);
  return stack;
}

// The values of the property `name` of `window` when it has 32-bit ones (CARDINAL, ATOM,
// WINDOW), once the server has done what `display` asked; empty when it has none.
inline std::vector<long> Property32(Display* display, ::Window window, const char* name) {
  XSync(display, False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

// The name of `atom`; empty when the server knows none.
inline std::string AtomName(Display* display, long atom) {
  char* name = XGetAtomName(display, static_cast<Atom>(atom));
  std::string text = name != nullptr ? name : "";
  if (name != nullptr) XFree(name);
  return text;
}

// A press of `keysym` with the modifiers `state`, sent to `window` as if a person pressed it
// there; returns once the server has taken it.
inline void SendKeyPress(Display* display, ::Window window, KeySym keysym, unsigned state = 0) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.state = state;
  event.xkey.keycode = XKeysymToKeycode(display, keysym);
  event.xkey.same_screen = True;
  XSendEvent(display, window, False, KeyPressMask, &event);
  XSync(display, False);
}

}  // namespace qorwin_test
