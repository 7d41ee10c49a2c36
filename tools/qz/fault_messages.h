// A fault found in a container read as a stream, told with the message the program's restore
// shows for it (tools/qz/container_stream.h: FaultKind).
#pragma once

#include <string>

#include "platform/types.h"
#include "tools/qz/container_stream.h"

namespace qz {

// Shows the restore's message for `fault` about the container named `containerName` (a CP932
// text, as a DOS path), owned by `window`. False, showing nothing, for kNone and kWriteFailed:
// the restore's message for a failed write names the destination, which only its writer knows.
bool ShowRestoreMessage(qorwin::HWND window, const Fault& fault, const char* containerName);

// Shows the restore's message for `fault` about the container typed as `typed` ("stdin" for
// standard input); a fault in writing the restored bytes out is qz's own line.
void ShowFault(const Fault& fault, const std::string& typed);

}  // namespace qz
