// The drivers built into this program, and the choice of one at start-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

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

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr ? display : "";
}

// A driver that needs a display is opened when it is chosen. When it was asked for by name
// and cannot be opened, `failure` (when given) gets the reason and nothing is chosen; else the
// run goes on headless, with a note.
const DisplayDriver* Opened(const DisplayDriver* driver, bool named, std::string* failure) {
  if (driver->start == nullptr || driver->start()) return driver;
  const std::string reason =
      std::string("the ") + driver->name + " display \"" + DisplayName() + "\" cannot be reached";
  if (named && failure != nullptr) {
    *failure = reason;
    return nullptr;
  }
  std::fprintf(stderr,
               "qorwin: %s; running headless: message boxes are answered by their default "
               "button and shown only here\n",
               reason.c_str());
  return &headless::Driver();
}

const DisplayDriver* Choose(std::string* failure) {
  const char* wanted = std::getenv("QORWIN_DISPLAY");
  if (wanted == nullptr || *wanted == '\0') {
    const char* display = std::getenv("DISPLAY");
    const DisplayDriver* x11 = FindDisplayDriver("x11");
    if (display != nullptr && *display != '\0' && x11 != nullptr) return Opened(x11, false, failure);
    return &headless::Driver();
  }
  if (const DisplayDriver* driver = FindDisplayDriver(wanted)) return Opened(driver, true, failure);
  if (failure != nullptr) {
    *failure = std::string("no display driver \"") + wanted + "\" is built in";
    return nullptr;
  }
  std::fprintf(stderr, "qorwin: no display driver \"%s\" is built in; using headless\n", wanted);
  return &headless::Driver();
}

const DisplayDriver*& Current() {
  static const DisplayDriver* current = nullptr;
  return current;
}

struct Loss {
  bool lost = false;
};
Loss& TheLoss() {
  static Loss loss;
  return loss;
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
  if (current == nullptr) current = Choose(nullptr);
  return *current;
}

bool OpenRequestedDisplay(std::string* error) {
  const DisplayDriver*& current = Current();
  if (current != nullptr) return true;
  current = Choose(error);
  return current != nullptr;
}

bool DisplayWentAway(const char* displayName) {
  if (TheLoss().lost) return false;
  TheLoss().lost = true;
  std::fprintf(stderr, "qorwin: the X display \"%s\" went away; closing the program\n",
               displayName != nullptr ? displayName : "");
  // Whatever is shown from now on (the boxes of the close) is answered by its default button.
  Current() = &headless::Driver();
  return true;
}

bool DisplayWasLost() { return TheLoss().lost; }

namespace testing {

void ResetDisplay() {
  Current() = Choose(nullptr);
  TheLoss() = Loss{};
  headless::ResetSnapshots();
}

}  // namespace testing

}  // namespace qorwin
