// Reading, writing, seeking and closing files by handle, with the old results: -1 (0xFFFF as
// a count) for failure, byte counts of at most 65535 (and of any size for the huge write).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/transfer_faults.h"

namespace qorwin {

using detail::HandleRecord;
using detail::OpenHandle;

namespace {

constexpr UINT kCountError = static_cast<UINT>(HFILE_ERROR);

// Writes from this size on reserve their blocks first.
constexpr size_t kReservedWrite = size_t{1} << 18;

// One transfer of the host at the handle's position: positioned for a regular file, at the
// stream's own pointer for anything else.
host::Result<size_t> ReadOnce(const OpenHandle& handle, void* buffer, size_t count, size_t done) {
  if (handle.regular) {
    return host::ReadAt(handle.fd, buffer, count, handle.position + static_cast<off_t>(done));
  }
  return host::Read(handle.fd, buffer, count);
}

host::Result<size_t> WriteOnce(const OpenHandle& handle, const void* buffer, size_t count,
                               size_t done) {
  if (handle.regular) {
    return host::WriteAt(handle.fd, buffer, count, handle.position + static_cast<off_t>(done));
  }
  return host::Write(handle.fd, buffer, count);
}

// What a transfer of `total` bytes leaves behind: the position moved on, and the size from
// the open no longer to be trusted.
void Transferred(OpenHandle& handle, size_t total) {
  if (handle.regular) handle.position += static_cast<off_t>(total);
  handle.sizeAtOpen = -1;
}

}  // namespace

LONG _llseek(HFILE file, LONG offset, int origin) {
  OpenHandle* handle = HandleRecord(file);
  if (handle == nullptr) return HFILE_ERROR;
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
  // The target is checked first, so that a position the old result cannot hold leaves the
  // file pointer where it was (the end is taken from the file's size, as seeking there would
  // move the pointer).
  int64_t base = 0;
  if (whence == SEEK_CUR) {
    if (handle->regular) {
      base = handle->position;
    } else {
      host::Result<off_t> current = host::Seek(handle->fd, 0, SEEK_CUR);
      if (!current.ok()) return HFILE_ERROR;
      base = current.value;
    }
  } else if (whence == SEEK_END) {
    // Right after the open (the slot table measures every file so), the open's own fstat
    // still tells the size.
    if (handle->sizeAtOpen >= 0) {
      base = handle->sizeAtOpen;
    } else {
      host::Result<struct stat> status = host::FileStatus(handle->fd);
      if (!status.ok()) return HFILE_ERROR;
      base = status.value.st_size;
    }
  }
  int64_t target = base + offset;
  if (target < 0 || target > INT32_MAX) return HFILE_ERROR;
  if (handle->regular) {
    handle->position = static_cast<off_t>(target);
    return static_cast<LONG>(target);
  }
  host::Result<off_t> moved = host::Seek(handle->fd, static_cast<off_t>(target), SEEK_SET);
  if (!moved.ok()) return HFILE_ERROR;
  return static_cast<LONG>(moved.value);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
  OpenHandle* handle = HandleRecord(file);
  if (handle == nullptr) return kCountError;
  if (detail::TransferFails(*handle, false, count)) return kCountError;
  auto* bytes = static_cast<unsigned char*>(buffer);
  size_t total = 0;
  // A regular file gives everything in one read; a pipe or terminal may give less, and the old
  // call read on until the count or the end.
  while (total < count) {
    host::Result<size_t> read = ReadOnce(*handle, bytes + total, count - total, total);
    if (!read.ok()) {
      if (total == 0) return kCountError;
      break;
    }
    if (read.value == 0) break;
    total += read.value;
  }
  if (total > 0) detail::TellTransferWatcher(*handle, false, static_cast<UINT>(total));
  Transferred(*handle, total);
  return static_cast<UINT>(total);
}

namespace {

// _lwrite and _hwrite: the bytes written, -1 when nothing could be.
int64_t WriteAll(HFILE file, const void* buffer, size_t count) {
  OpenHandle* handle = HandleRecord(file);
  if (handle == nullptr) return -1;
  if (count == 0) {
    // A write of nothing sets the file's length to the current position, as DOS did.
    off_t position = handle->position;
    if (!handle->regular) {
      host::Result<off_t> current = host::Seek(handle->fd, 0, SEEK_CUR);
      if (!current.ok()) return -1;
      position = current.value;
    }
    if (host::Truncate(handle->fd, position) != 0) return -1;
    handle->sizeAtOpen = -1;
    return 0;
  }
  if (detail::TransferFails(*handle, true, static_cast<uint32_t>(count))) return -1;
  // The blocks of a large write are reserved in one go first, which costs a file system that
  // delays allocation (ext4) less than reserving them page by page as the bytes come (16 MiB in
  // writes of a megabyte: about 2.1 ms against 2.9 ms). Where that fails (a full disk, a file
  // system that cannot) the write goes on as it would have, and falls short where it must.
  if (handle->regular && count >= kReservedWrite) {
    (void)host::ReserveBlocks(handle->fd, handle->position, static_cast<off_t>(count));
  }
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  size_t total = 0;
  while (total < count) {
    host::Result<size_t> written = WriteOnce(*handle, bytes + total, count - total, total);
    // The disk or the file size limit stopped the write: what was written is reported, so
    // the caller sees a short write.
    if (!written.ok() || written.value == 0) {
      if (total == 0) return -1;
      break;
    }
    total += written.value;
  }
  detail::TellTransferWatcher(*handle, true, static_cast<uint32_t>(total));
  Transferred(*handle, total);
  return static_cast<int64_t>(total);
}

}  // namespace

UINT _lwrite(HFILE file, const void* buffer, UINT count) {
  const int64_t written = WriteAll(file, buffer, count);
  return written < 0 ? kCountError : static_cast<UINT>(written);
}

LONG _hwrite(HFILE file, const void* buffer, LONG count) {
  if (count < 0) return HFILE_ERROR;
  const int64_t written = WriteAll(file, buffer, static_cast<size_t>(count));
  return written < 0 ? HFILE_ERROR : static_cast<LONG>(written);
}

HFILE _lclose(HFILE file) {
  int fd = detail::RemoveFileHandle(file);
  if (fd < 0) return HFILE_ERROR;
  // The handle is gone whatever close reports; a failure here is a write-back error of the
  // host, which the old call reported as a failure too.
  return host::Close(fd) == 0 ? 0 : HFILE_ERROR;
}

}  // namespace qorwin
