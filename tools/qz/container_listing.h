// `qz info`: what a container file holds, as a person reads it (the header's fields, the check
// value, the chunk table and the ratio, with every fault the restore would refuse it for), or
// as a script reads it (one JSON object).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "tools/qz/container_summary.h"

namespace qz {

// Writes the description of the container read from `in`, whose length is `fileSize` bytes,
// to `out`. Gives true when the restore would take the container as it stands, false when
// it would refuse it (each reason is written as a line beginning with "fault:"). Reads the
// header and the chunk headers only, whatever their values, and never more than `fileSize`
// bytes.
bool DescribeContainer(std::istream& in, uint64_t fileSize, std::ostream& out);

// The same description of `summary` as one JSON object on one line, for the file shown as
// `file`: {"file": ..., "sound": ..., "faults": [...], ...}; the header's fields, the check
// value (null when none is recorded) and the chunks once the header could be read.
std::string DescribeContainerAsJson(const ContainerSummary& summary, const std::string& file);

}  // namespace qz
