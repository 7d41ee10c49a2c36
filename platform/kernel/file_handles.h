// The table that maps the platform's 16-bit file handles to host descriptors, and the DOS
// error codes of host errors. Not a public header.
#pragma once

#include "platform/types.h"

namespace qorwin::detail {

// Handles 0 to 4 were the standard devices; files get the numbers from 5 on, lowest first.
constexpr int kFirstFileHandle = 5;
constexpr int kFileHandleCount = 255;

// Gives a handle for the open descriptor `fd`, or HFILE_ERROR when every handle is in use.
HFILE AddFileHandle(int fd);

// The descriptor of `file`, or -1 when the handle is not open.
int DescriptorOf(HFILE file);

// Frees `file` and gives its descriptor, or -1 when the handle was not open.
int RemoveFileHandle(HFILE file);

// The number of handles open.
int CountFileHandles();

// The DOS error code for a host errno.
WORD DosErrorFromErrno(int error);

}  // namespace qorwin::detail
