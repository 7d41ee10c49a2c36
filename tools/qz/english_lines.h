// qz's failure lines in English: one line each, "qz: NAME: what is wrong — what to do", with
// where in the container for a fault of the one list (codec/container_faults.h), so that a
// person can act on it. NAME is the path as typed, escaped (tools/qz/shown_text.h).
#pragma once

#include <string>

#include "codec/container_faults.h"
#include "platform/types.h"

namespace qz {

// The line for `fault`, met restoring the container typed `container` into the file typed
// `destination`: the fault's description (tarvolk::DescribeReadFault: what, and for a chunk
// which one and at which byte) after the name of the file it concerns, then what to do.
std::string EnglishFaultLine(const tarvolk::ReadFault& fault, const std::string& container,
                             const std::string& destination);

// The line for the program's file message `number` (program/string_numbers.h), which names
// the file typed `name`. Empty for a number that no operation shows.
std::string EnglishMessageLine(qorwin::WORD number, const std::string& name);

// What to do about `fault`: the part of its line after the dash.
const char* AdviceFor(tarvolk::ContainerFault fault);

}  // namespace qz
