// Linking the x11 driver's library builds the driver into the program: this object adds its
// table to the display drivers before main, so that the choice at start-up knows it.
#include "platform/display/display.h"
#include "platform/display/x11/x11.h"

namespace qorwin::x11 {
namespace {

struct Registration {
  Registration() { BuildInDisplayDriver(Driver()); }
};

const Registration kRegistration;

}  // namespace
}  // namespace qorwin::x11
