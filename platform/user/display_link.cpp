// What the display driver hears of the program's windows, and the driver's connection as one
// of the event sources.
#include <cstdio>

#include "platform/display/display.h"
#include "platform/user/event_sources.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Holds the driver that Display() last tried to start, null before the first call. It is returned
// as a reference to the pointer, so Display() both compares and assigns through it.
const DisplayDriver*& StartedDriver() {
  static const DisplayDriver* started = nullptr;
  return started;
}

// Right and bottom are origin plus size, so a window 300 by 200 at (100, 50) gives {100, 50, 400,
// 250}. The sums are made in int and cast, as a braced RECT takes no implicit narrowing.
RECT ScreenFrame(const Window& window) {
  const POINT origin = WindowOriginOnScreen(window);
  return RECT{origin.x, origin.y, static_cast<int16_t>(origin.x + WindowWidth(window)),
              static_cast<int16_t>(origin.y + WindowHeight(window))};
}

}  // namespace

// Starts the current driver on first use and again whenever CurrentDisplayDriver() gives a
// different one. The driver is returned even when its start failed, and its hooks are optional, so
// callers test each one for null before calling it.
const DisplayDriver& Display() {
  const DisplayDriver& driver = CurrentDisplayDriver();
  if (StartedDriver() != &driver) {
    // Recorded before start() runs, so a nested call to Display() does not start the driver again,
    // and a failed start is reported once rather than retried on every notification.
    StartedDriver() = &driver;
    if (driver.start != nullptr && !driver.start()) {
      std::fprintf(stderr, "qorwin: the %s display cannot be opened\n", driver.name);
    } else if (driver.connectionFd != nullptr && driver.processEvents != nullptr) {
      const int fd = driver.connectionFd();
      if (fd >= 0) {
        // The lambda refers to the driver object itself, which must therefore outlive this event
        // source. From here on DispatchEventSources runs processEvents whenever the connection is
        // readable.
        AddEventSource(fd, [&driver] { driver.processEvents(); });
      }
    }
  }
  return driver;
}

bool DisplayAnswersByPolicy() { return Display().answersModalByPolicy; }

// Child windows are left out here and in the other window notifications, so the driver hears of
// top-level windows alone. The surface goes over as a raw pointer and may be null.
void NotifyWindowCreated(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.windowCreated != nullptr) {
    driver.windowCreated(ToHwnd(window.handle), window.surface.get(), window.text.c_str());
  }
}

// RemoveWindow calls this before it erases the record, so the handle can still be looked up while
// the driver handles the call.
void NotifyWindowDestroyed(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.windowDestroyed != nullptr) driver.windowDestroyed(ToHwnd(window.handle));
}

void NotifyWindowState(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.windowStateChanged != nullptr) {
    driver.windowStateChanged(ToHwnd(window.handle), (window.style & WS_VISIBLE) != 0,
                              (window.style & WS_MINIMIZE) != 0, ScreenFrame(window));
  }
}

void NotifyCaptionChanged(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.windowCaptionChanged != nullptr) {
    driver.windowCaptionChanged(ToHwnd(window.handle), window.text.c_str());
  }
}

void NotifyWindowActivated(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.windowActivated != nullptr) driver.windowActivated(ToHwnd(window.handle));
}

// The surface is tested because it is passed on by reference. An empty area returns before
// Display(), so it neither reaches nor starts a driver.
void NotifySurfaceChanged(const Window& window, const RECT& surfaceArea) {
  if (IsChildWindow(window) || window.surface == nullptr || IsEmpty(surfaceArea)) return;
  const DisplayDriver& driver = Display();
  if (driver.surfaceChanged != nullptr) {
    driver.surfaceChanged(ToHwnd(window.handle), *window.surface, surfaceArea);
  }
}

void NotifyModalShown(const Window& window, const char* kind) {
  if (IsChildWindow(window) || window.surface == nullptr) return;
  const DisplayDriver& driver = Display();
  if (driver.modalShown != nullptr) driver.modalShown(ToHwnd(window.handle), *window.surface, kind);
}

void NotifySystemMenuRequested(const Window& window, const RECT& anchor) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.systemMenuRequested != nullptr) driver.systemMenuRequested(ToHwnd(window.handle), anchor);
}

void NotifyRaiseRequested(const Window& window) {
  if (IsChildWindow(window)) return;
  const DisplayDriver& driver = Display();
  if (driver.raiseRequested != nullptr) driver.raiseRequested(ToHwnd(window.handle));
}

// No window is involved, so nothing is filtered, and a beep can be the call that first starts the
// driver.
void NotifyBeep(UINT type) {
  const DisplayDriver& driver = Display();
  if (driver.beep != nullptr) driver.beep(type);
}

}  // namespace qorwin
