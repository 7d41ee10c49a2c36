/*
 * Loops over read, write and pwrite: each pass asks only for what is still missing, and a call
 * that a signal interrupted before it moved anything (EINTR) is simply made again.
 */
#include "tools/qz/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

namespace qz {

ssize_t ReadFully(int fd, uint8_t* data, size_t count) {
  size_t total = 0;
  while (total < count) {
    const ssize_t got = ::read(fd, data + total, count - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(total);
}

bool WriteFully(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0 && errno == EINTR) continue;
    // Zero counts as a failure too: trying again after a write that took nothing could loop for
    // ever.
    if (written <= 0) return false;
    data += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

bool WriteFullyAt(int fd, const uint8_t* data, size_t length, off_t at) {
  while (length > 0) {
    const ssize_t written = ::pwrite(fd, data, length, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    length -= static_cast<size_t>(written);
    // pwrite leaves the descriptor's offset alone, so the position is advanced here.
    at += written;
  }
  return true;
}

}  // namespace qz
