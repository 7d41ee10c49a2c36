// The last-write date and time of a file named by its path, in the DOS packed form, read and
// set outside the file slot table: the file is opened by name, the date is read or set, and the
// file is closed again at once.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace tarvolk {

// Reads the last-write date and time of the file `name` (opened for reading) into `date` and
// `time`. Gives true when both were read; false, with both untouched, when the file cannot be
// opened or its date cannot be read.
bool ReadFileDate(const char* name, qorwin::WORD* date, qorwin::WORD* time);

// Reads the last-write date and time of the file `name` in decimal: YYYYMMDD into `date` and
// HHMMSS into `time`. A file that cannot be opened or has no readable date gives 0 and 0, so
// that any dated file counts as newer.
void ReadDecimalFileDate(const char* name, int32_t* date, int32_t* time);

// What an operation's source (the file to compress, the container to restore) turned out to be.
enum class SourceCheck {
  kReadable,    // a regular file that opens for reading
  kMissing,     // no file of that name (nor the directories on its way)
  kUnreadable,  // it exists but does not open for reading, or is a FIFO, a device or the like
};

// Opens the source `name` for reading to see whether it can be read at all, and reads its date
// and time into `date` and `time` when it can; `dated` tells whether they could be read.
SourceCheck ReadSourceDate(const char* name, qorwin::WORD* date, qorwin::WORD* time, bool* dated);

// Sets the last-write date and time of the file `name` (opened for writing, never emptied) to
// `date` and `time`. Gives true when they were set; false when the file cannot be opened for
// writing or the system refuses the date.
bool SetFileDate(const char* name, qorwin::WORD date, qorwin::WORD time);

}  // namespace tarvolk
