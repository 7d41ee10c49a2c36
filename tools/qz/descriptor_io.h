// Reads and writes on a file descriptor that go on until the count is done: a pipe gives and
// takes what it has room for at each call, and a signal may cut any call short.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace qz {

// Reads up to `count` bytes into `data`, on until the count or the end: the count read (less
// only at the end), or -1 after a read error (errno set; what was read before it is lost).
ssize_t ReadFully(int fd, uint8_t* data, size_t count);

// Writes all `length` bytes at `data`: false after a write error (errno set) or a write that
// took nothing.
bool WriteFully(int fd, const uint8_t* data, size_t length);

// The same at the file offset `at`, leaving the descriptor's own offset where it is.
bool WriteFullyAt(int fd, const uint8_t* data, size_t length, off_t at);

}  // namespace qz
