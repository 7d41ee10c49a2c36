// The drivers built into this program, and the choice of one at start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/display/display.h"
#include "platform/display/headless/headless.h"

namespace qorwin {

namespace {

// Every driver this platform knows of; an entry without a table is a driver not built in, and
// asking for it falls back to headless with a note. Headless is always built in; a driver of
// its own library (x11) fills its entry when the library is linked in (BuildInDisplayDriver).
struct DriverEntry {
  const char* name;
  const DisplayDriver* table;
};

std::span<DriverEntry> Drivers() {
  static DriverEntry drivers[] = {
      {"headless", &headless::Driver()},
      {"x11", nullptr},
  };
  return drivers;
}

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

bool BuildInDisplayDriver(const DisplayDriver& driver) {
  for (DriverEntry& entry : Drivers()) {
    if (std::strcmp(entry.name, driver.name) == 0) {
      entry.table = &driver;
      return true;
    }
  }
  return false;
}

const DisplayDriver* FindDisplayDriver(const char* name) {
  if (name == nullptr) return nullptr;
  for (const DriverEntry& entry : Drivers()) {
    if (std::strcmp(entry.name, name) == 0) return entry.table;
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
