// A fault found in a container read as a stream, told with the message the program's restore
// shows for it (tools/qz/container_stream.h: FaultKind), naming the container as typed.
#pragma once

#include <string>

#include "tools/qz/container_stream.h"

namespace qz {

// Shows the restore's message for `fault` about the container typed as `typed` ("stdin" for
// standard input); a fault in writing the restored bytes out is qz's own line.
void ShowFault(const Fault& fault, const std::string& typed);

}  // namespace qz
