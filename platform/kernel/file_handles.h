// The table that maps the platform's 16-bit file handles to host descriptors, and the DOS
// error codes of host errors. Not a public header.
#pragma once

#include <sys/types.h>

#include "platform/types.h"

namespace qorwin::detail {

// Handles 0 to 4 were the standard devices; files get the numbers from 5 on, lowest first.
constexpr int kFirstFileHandle = 5;
constexpr int kFileHandleCount = 255;

// What the kernel layer knows of one open file.
//
// A regular file keeps its file pointer here and is read and written at that position
// (pread/pwrite), so that a seek costs no call into the host; the descriptor's own pointer is
// never used. Anything else (a FIFO, a device) keeps the host's file pointer, as a stream must.
struct OpenHandle {
  int fd = -1;
  bool regular = false;
  off_t position = 0;  // regular files only
  // The size that the open's own fstat measured, for a seek from the end until the first
  // read or write; -1 once the host must be asked again.
  off_t sizeAtOpen = -1;
};

// Gives a handle for the open descriptor `fd` of a regular file or not, `size` bytes long as
// the open measured it, or HFILE_ERROR when every handle is in use. The file pointer starts
// at 0.
HFILE AddFileHandle(int fd, bool regular, off_t size);

// The record of `file`, or null when the handle is not open.
OpenHandle* HandleRecord(HFILE file);

// The descriptor of `file`, or -1 when the handle is not open.
int DescriptorOf(HFILE file);

// Frees `file` and gives its descriptor, or -1 when the handle was not open.
int RemoveFileHandle(HFILE file);

// The number of handles open.
int CountFileHandles();

// The DOS error code for a host errno.
WORD DosErrorFromErrno(int error);

}  // namespace qorwin::detail
