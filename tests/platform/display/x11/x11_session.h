// What the x11 driver's tests share: a private Xvfb made the display of the run, a connection
// of the test's own to look at the driver's windows and to send them a person's events, and
// pumping the program's messages until something has happened.
#pragma once

// The platform's headers and GoogleTest's come before Xlib's, whose macros (None, Bool,
// Status) would rewrite names in them.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/display/x11/x11.h"
#include "platform/gdi/surface.h"
#include "platform/user/user.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdlib.h>

#include <bit>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/platform/display/x11/x11_peer.h"
#include "tests/platform/display/x11/xvfb_server.h"
#include "tests/support/environment_guard.h"

namespace qorwin_test {

using test_support::EnvironmentGuard;

// Takes and dispatches the program's messages, between rounds waiting a little for the
// display's connection, until `done` holds; false when it never does. The wait is a guard
// against a hang, never a measure.
inline bool PumpUntil(const std::function<bool()>& done) {
  const qorwin::DisplayDriver& driver = qorwin::CurrentDisplayDriver();
  for (int round = 0; round < 400; ++round) {
    qorwin::MSG msg;
    while (qorwin::PeekMessage(&msg, nullptr, 0, 0, qorwin::PM_REMOVE)) {
      if (msg.message == qorwin::WM_QUIT) {
        qorwin::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      qorwin::TranslateMessage(&msg);
      qorwin::DispatchMessage(&msg);
    }
    if (done()) return true;
    const int fd = driver.connectionFd != nullptr ? driver.connectionFd() : -1;
    if (fd < 0) return done();  // nothing outside the program can change anything
    pollfd watched{fd, POLLIN, 0};
    poll(&watched, 1, 25);
  }
  return done();
}

// Takes the display's events and the program's messages until `done` holds, waiting a little
// between rounds; false when it never does. For a modal loop's idle handler, which must not
// return before other programs (a window manager) have acted on what it did. The rounds are a
// guard against a hang, never a measure.
inline bool ProcessUntil(const std::function<bool()>& done) {
  const qorwin::DisplayDriver& driver = qorwin::CurrentDisplayDriver();
  for (int round = 0; round < 400 && !done(); ++round) {
    driver.processEvents();
    qorwin::MSG msg;
    while (qorwin::PeekMessage(&msg, nullptr, 0, 0, qorwin::PM_REMOVE)) {
      qorwin::TranslateMessage(&msg);
      qorwin::DispatchMessage(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// A colour as the server keeps it: each channel cut to the bits its mask has.
inline uint32_t KeepServerBits(uint32_t rgb, const Visual* visual) {
  uint32_t kept = 0;
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  for (int channel = 0; channel < 3; ++channel) {
    const int bits = std::popcount(masks[channel]);
    const int shift = 16 - 8 * channel;
    const uint32_t value = (rgb >> shift) & 0xFF;
    const uint32_t top = bits >= 8 ? value : value & (0xFFu << (8 - bits)) & 0xFF;
    kept |= top << shift;
  }
  return kept;
}

// A raw pixel of `visual` as 0x00RRGGBB, each channel's bits at the top, the rest zero.
inline uint32_t RgbFromPixel(unsigned long pixel, const Visual* visual) {
  uint32_t rgb = 0;
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  for (int channel = 0; channel < 3; ++channel) {
    const int bits = std::popcount(masks[channel]);
    const unsigned long value = (pixel & masks[channel]) >> std::countr_zero(masks[channel]);
    const uint32_t eight = bits >= 8 ? static_cast<uint32_t>(value >> (bits - 8))
                                     : static_cast<uint32_t>(value << (8 - bits));
    rgb |= (eight & 0xFF) << (16 - 8 * channel);
  }
  return rgb;
}

// The pixels of `drawable` (of the default visual) as a Surface.
inline qorwin::Surface ReadPixels(Display* display, ::Window drawable, int width, int height) {
  qorwin::Surface surface;
  XImage* image = XGetImage(display, drawable, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return surface;
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  surface.Resize(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) surface.At(x, y) = RgbFromPixel(XGetPixel(image, x, y), visual);
  }
  XDestroyImage(image);
  return surface;
}

// A private X server made the display of the run, and the test's own connection to it.
class X11Session {
 public:
  X11Session() = default;
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;
  ~X11Session() { Close(); }

  // Starts Xvfb with `geometry`, points DISPLAY at it and chooses the x11 driver (the user
  // layer's state is reset first, so that the driver's screen size stays). False with the
  // reason in `error` when that fails.
  bool Open(const std::string& geometry, std::string* error) {
    if (!server_.Start(geometry, error)) return false;
    environment_.Set("DISPLAY", server_.Name().c_str());
    environment_.Set("QORWIN_DISPLAY", "x11");
    qorwin::testing::ResetUser();
    qorwin::testing::ResetDisplay();
    if (std::string(qorwin::CurrentDisplayDriver().name) != "x11") {
      *error = "the x11 driver did not come up";
      return false;
    }
    peer_ = XOpenDisplay(server_.Name().c_str());
    if (peer_ == nullptr) {
      *error = "the test cannot reach its own Xvfb";
      return false;
    }
    return true;
  }

  // Destroys the program's windows while the server still shows them, closes the driver's
  // connection and the test's, stops the server and chooses the display again.
  void Close() {
    if (closed_) return;
    closed_ = true;
    qorwin::testing::ResetUser();
    const qorwin::DisplayDriver& x11 = qorwin::x11::Driver();
    x11.stop();
    if (peer_ != nullptr) XCloseDisplay(peer_);
    peer_ = nullptr;
    server_.Stop();
    environment_.Restore();
    qorwin::testing::ResetDisplay();
  }

  Display* Peer() const { return peer_; }
  ::Window Root() const { return DefaultRootWindow(peer_); }

  // The X window showing `window` now, after the server has caught up with the driver.
  ::Window Shown(qorwin::HWND window) const {
    qorwin::x11::testing::Sync();
    return qorwin::x11::testing::ShownXWindow(window);
  }

  // The window that has the keyboard focus now.
  ::Window Focus() const { return FocusedWindow(peer_); }

  // The children of `xWindow`, the lowest in the stack first, once the server has caught up
  // with the driver.
  std::vector<::Window> Children(::Window xWindow) const {
    qorwin::x11::testing::Sync();
    return qorwin_test::Children(peer_, xWindow);
  }

  // The 32-bit values of the property `name` of `xWindow`, once the server has caught up with
  // the driver; empty when it has none.
  std::vector<long> Property32(::Window xWindow, const char* name) const {
    qorwin::x11::testing::Sync();
    return qorwin_test::Property32(peer_, xWindow, name);
  }

  // The name of the atom `atom`; empty when the server knows none.
  std::string AtomName(long atom) const { return qorwin_test::AtomName(peer_, atom); }

  XWindowAttributes Attributes(::Window xWindow) const {
    qorwin::x11::testing::Sync();
    XWindowAttributes attributes{};
    XGetWindowAttributes(peer_, xWindow, &attributes);
    return attributes;
  }

  // The window's place on the screen, once the server has done what the driver asked (the
  // server need not take the requests of two connections in the order they were sent).
  std::pair<int, int> Origin(::Window xWindow) const {
    qorwin::x11::testing::Sync();
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(peer_, xWindow, Root(), 0, 0, &x, &y, &child);
    return {x, y};
  }

  qorwin::Surface Pixels(::Window xWindow) const {
    const XWindowAttributes attributes = Attributes(xWindow);
    return ReadPixels(peer_, xWindow, attributes.width, attributes.height);
  }

  std::optional<std::string> Utf8Property(::Window xWindow, const char* name) const {
    const Atom property = XInternAtom(peer_, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    qorwin::x11::testing::Sync();
    if (XGetWindowProperty(peer_, xWindow, property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr) {
      return std::nullopt;
    }
    std::string value(reinterpret_cast<char*>(data), count);
    XFree(data);
    return value;
  }

  // A person's events, sent to the driver's window `xWindow` at (x, y) of it; `time` is the
  // server time the event carries (double clicks are told by it).
  void SendButton(::Window xWindow, int type, int x, int y, unsigned long time) const {
    const auto [originX, originY] = Origin(xWindow);
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = peer_;
    event.xbutton.window = xWindow;
    event.xbutton.root = Root();
    event.xbutton.time = time;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = originX + x;
    event.xbutton.y_root = originY + y;
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(peer_, xWindow, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &event);
    XSync(peer_, False);
  }
  void Click(::Window xWindow, int x, int y, unsigned long time) const {
    SendButton(xWindow, ButtonPress, x, y, time);
    SendButton(xWindow, ButtonRelease, x, y, time + 20);
  }
  // A move of the pointer with the left button held, to (x, y) of `xWindow`'s place when the
  // press began (`originX`, `originY` on the screen).
  void SendDragMotion(::Window xWindow, int rootX, int rootY, unsigned long time) const {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = peer_;
    event.xmotion.window = xWindow;
    event.xmotion.root = Root();
    event.xmotion.time = time;
    event.xmotion.x_root = rootX;
    event.xmotion.y_root = rootY;
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    XSendEvent(peer_, xWindow, False, Button1MotionMask | PointerMotionMask, &event);
    XSync(peer_, False);
  }
  void SendKey(::Window xWindow, KeySym keysym, unsigned state = 0) const {
    SendKeyPress(peer_, xWindow, keysym, state);
  }
  // The window manager's close button.
  void SendDeleteWindow(::Window xWindow) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = peer_;
    event.xclient.window = xWindow;
    event.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(peer_, xWindow, False, NoEventMask, &event);
    XSync(peer_, False);
  }

 private:
  XvfbServer server_;
  EnvironmentGuard environment_;
  Display* peer_ = nullptr;
  bool closed_ = false;
};

}  // namespace qorwin_test
