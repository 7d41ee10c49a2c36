// The drivers built into this program, and the choice of one at start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/headless/headless.h"
#include "platform/display/x11/x11.h"

namespace qorwin {

namespace {

// Every driver this platform knows of; an entry without a table is a driver not built in, and
// asking for it falls back to headless with a note.
struct DriverEntry {
  const char* name;
  const DisplayDriver* (*table)();
};

const DisplayDriver* HeadlessTable() { return &headless::Driver(); }
const DisplayDriver* X11Table() { return &x11::Driver(); }

const DriverEntry kDrivers[] = {
    {"headless", HeadlessTable},
    {"x11", X11Table},
};

// A driver that needs a display is opened when it is chosen: when its display cannot be reached
// the run goes on headless, with a note.
const DisplayDriver* Opened(const DisplayDriver* driver) {
  if (driver->start == nullptr || driver->start()) return driver;
  const char* display = std::getenv("DISPLAY");
  std::fprintf(stderr, "qorwin: the %s display \"%s\" cannot be reached; using headless\n",
               driver->name, display != nullptr ? display : "");
  return &headless::Driver();
}

const DisplayDriver* Choose() {
  const char* wanted = std::getenv("QORWIN_DISPLAY");
  if (wanted == nullptr || *wanted == '\0') {
    const char* display = std::getenv("DISPLAY");
    const DisplayDriver* x11 = FindDisplayDriver("x11");
    if (display != nullptr && *display != '\0' && x11 != nullptr) return Opened(x11);
    return &headless::Driver();
  }
  if (const DisplayDriver* driver = FindDisplayDriver(wanted)) return Opened(driver);
  std::fprintf(stderr, "qorwin: no display driver \"%s\" is built in; using headless\n", wanted);
  return &headless::Driver();
}

const DisplayDriver*& Current() {
  static const DisplayDriver* current = nullptr;
  return current;
}

}  // namespace

const DisplayDriver* FindDisplayDriver(const char* name) {
  if (name == nullptr) return nullptr;
  for (const DriverEntry& entry : kDrivers) {
    if (std::strcmp(entry.name, name) == 0) return entry.table != nullptr ? entry.table() : nullptr;
  }
  return nullptr;
}

const DisplayDriver& CurrentDisplayDriver() {
  const DisplayDriver*& current = Current();
  if (current == nullptr) current = Choose();
  return *current;
}

namespace testing {

void ResetDisplay() {
  Current() = Choose();
  headless::ResetSnapshots();
}

}  // namespace testing

}  // namespace qorwin
