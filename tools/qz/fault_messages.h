// A fault found in a container (codec/container_faults.h) as qz tells it: the program's message
// for it on standard error, or its English description in qz's own lines.
#pragma once

#include <string>

#include "codec/container_faults.h"

namespace qz {

// The fault's one-line English description (tarvolk::DescribeReadFault).
std::string FaultText(const tarvolk::ReadFault& fault);

// Shows the restore's message for `fault` about the container typed as `typed` ("stdin" for
// standard input), as a line on standard error. The faults of writing the restored bytes out
// are the caller's to tell: they are not the container's.
void ShowFault(const tarvolk::ReadFault& fault, const std::string& typed);

}  // namespace qz
