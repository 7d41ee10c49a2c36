// What the container of a stream records in place of a file's name and date: the name the
// user gave it (--name), else the destination's without ".qz", else "stdin"; and the moment it
// was packed. Both as a file of that name, last written at that moment, would record them, so
// that the container is the one `qz pack` of such a file writes.
#pragma once

#include <string>

#include "platform/types.h"

namespace qz {

// The name that stands for the stream: `chosen` (--name) when it is not empty, else the base
// name of `destination` (the -o file, as typed) without its ".qz" suffix when it has one, else
// "stdin".
std::string StreamName(const std::string& chosen, const std::string& destination);

// The CP932 text a container records for the host file name `name`: its Shift-JIS form, each
// character that has none (and each byte that is no UTF-8, and a backslash) replaced by '_',
// cut after the last whole character that fits in the name field's 15 bytes, as the compress
// records a file of that name.
std::string RecordedNameOf(const std::string& name);

// The local date and time now, in the DOS packed form (even seconds), as a file last written
// now has it: before 1980 the first moment of 1980, after 2107 its last even second.
void CurrentDosStamp(qorwin::WORD* date, qorwin::WORD* time);

}  // namespace qz
