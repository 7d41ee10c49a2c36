// Reading, writing, seeking and closing files by handle, with the old results: -1 (0xFFFF as
// a count) for failure, byte counts of at most 65535.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/transfer_faults.h"

namespace qorwin {

using detail::DescriptorOf;

namespace {

constexpr UINT kCountError = static_cast<UINT>(HFILE_ERROR);

}  // namespace

LONG _llseek(HFILE file, LONG offset, int origin) {
  int fd = DescriptorOf(file);
  if (fd < 0) return HFILE_ERROR;
  int whence = 0;
  switch (origin) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return HFILE_ERROR;
  }
  // The target is checked first so that a position the old result cannot hold leaves the
  // file pointer where it was
  // (the end is taken from the file's size, as seeking there would move the pointer).
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    host::Result<off_t> current = host::Seek(fd, 0, SEEK_CUR);
    if (!current.ok()) return HFILE_ERROR;
    base = current.value;
  } else if (whence == SEEK_END) {
    host::Result<struct stat> status = host::FileStatus(fd);
    if (!status.ok()) return HFILE_ERROR;
    base = status.value.st_size;
  }
  int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return HFILE_ERROR;
  host::Result<off_t> moved = host::Seek(fd, static_cast<off_t>(target), SEEK_SET);
  if (!moved.ok()) return HFILE_ERROR;
  return static_cast<LONG>(moved.value);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  int fd = DescriptorOf(file);
  if (fd < 0) return kCountError;
  if (detail::TransferFails(fd, false, count)) return kCountError;
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t total = 0;
  // A regular file gives everything in one read; a pipe or terminal may give less, and the old
  // call read on until the count or the end.
  while (total < count) {
    host::Result<size_t> read = host::Read(fd, bytes + total, count - total);
    if (!read.ok()) return total == 0 ? kCountError : static_cast<UINT>(total);
    if (read.value == 0) break;
    total += read.value;
  }
  if (total > 0) detail::TellTransferWatcher(fd, false, static_cast<UINT>(total));
  return static_cast<UINT>(total);
}

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  int fd = DescriptorOf(file);
  if (fd < 0) return kCountError;
  if (count == 0) {
    // A write of nothing sets the file's length to the current position, as DOS did.
    host::Result<off_t> position = host::Seek(fd, 0, SEEK_CUR);
    if (!position.ok() || host::Truncate(fd, position.value) != 0) return kCountError;
    return 0;
  }
  if (detail::TransferFails(fd, true, count)) return kCountError;
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t total = 0;
  while (total < count) {
    host::Result<size_t> written = host::Write(fd, bytes + total, count - total);
    // The disk or the file size limit stopped the write: what was written is reported, so
    // the caller sees a short write.
    if (!written.ok() || written.value == 0) break;
    total += written.value;
  }
  if (total == 0) return kCountError;
  detail::TellTransferWatcher(fd, true, static_cast<UINT>(total));
  return static_cast<UINT>(total);
}

HFILE _lclose(HFILE file) {
  int fd = detail::RemoveFileHandle(file);
  if (fd < 0) return HFILE_ERROR;
  // The handle is gone whatever close reports; a failure here is a write-back error of the
  // host, which the old call reported as a failure too.
  return host::Close(fd) == 0 ? 0 : HFILE_ERROR;
}

}  // namespace qorwin
