// The steps of a restore that do not depend on how its chunks are read and decoded, shared by
// the program's UnpackFile and qz's restore on several threads, so that both refuse the same
// files with the same messages and do nothing in the same cases.
#pragma once

#include "codec/container_format.h"
#include "platform/types.h"

namespace tarvolk {

// The checks before the container is opened: a destination that is the container itself
// (replacing it would take the very container about to be read: message 67 naming the
// destination), a container that is missing (69) or exists but cannot be read or is no regular
// file (76), and a destination that is no regular file (66: a FIFO, a device or a directory is
// never replaced, whatever its date). True when the restore may go on; false after the message.
bool CheckRestoreFiles(qorwin::HWND window, const char* container, const char* destination);

// The newer-destination rule of a restore: true when `destination` has a date and it is as new
// as the date recorded in `header`, so that nothing is to be done. A missing or undated
// destination is always restored, and one that is no regular file is never up to date (the
// checks refuse it).
bool IsRestoredAlready(const char* destination, const ContainerHeader& header);

}  // namespace tarvolk
