// PNG snapshots of boxes and dialogs, written into the directory of QORWIN_SNAPSHOTS.
#pragma once

#include "platform/display/display.h"

namespace qorwin::headless {

// Writes `surface` as "NNNN-kind.png" (the next number of this run, four digits) into the
// snapshot directory, when one is set; `kind` keeps only letters, digits, '-' and '_'. Without
// a writer built in (BuildInSnapshotWriter) it writes nothing and says so once on stderr.
void WriteModalSnapshot(HWND window, const Surface& surface, const char* kind);

}  // namespace qorwin::headless
