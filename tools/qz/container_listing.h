// `qz info`: what a container file holds, as a person reads it: the header's fields, the
// chunk table and the ratio, with every fault the restore would refuse it for.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

namespace qz {

// Writes the description of the container read from `in`, whose length is `fileSize` bytes,
// to `out`. Gives true when the restore would take the container as it stands, false when
// it would refuse it (each reason is written as a line beginning with "fault:"). Reads the
// header and the chunk headers only, whatever their values, and never more than `fileSize`
// bytes.
bool DescribeContainer(std::istream& in, uint64_t fileSize, std::ostream& out);

}  // namespace qz
