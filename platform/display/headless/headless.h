// The headless driver: every top-level window's framebuffer stays in memory; boxes and dialogs
// may be written as PNG snapshots as they are shown.
#pragma once

#include "platform/display/display.h"

namespace qorwin::headless {

// The driver's table.
const DisplayDriver& Driver();

// Reads QORWIN_SNAPSHOTS again and starts the numbering at 0001; forgets earlier snapshots.
void ResetSnapshots();

}  // namespace qorwin::headless
