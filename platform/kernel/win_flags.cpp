// The system flags: the program runs only in 386 enhanced mode, and tests simulate standard
// mode through the platform setting.
#include <strings.h>

#include <cstdlib>

#include "platform/kernel/kernel.h"

namespace qorwin {

DWORD GetWinFlags() {
  const char* mode = std::getenv("QORWIN_MODE");
  if (mode != nullptr && ::strcasecmp(mode, "standard") == 0) {
    return WF_PMODE | WF_CPU386 | WF_STANDARD;
  }
  return WF_PMODE | WF_CPU386 | WF_ENHANCED;
}

}  // namespace qorwin
