/*
 * Keeps the open files in one fixed array shared by the whole process, where a slot with a
 * negative descriptor is free. An open takes the first free slot, the I/O calls look the record up
 * by handle and change it in place, and a close empties the slot and passes the descriptor back
 * for the caller to close. A separate switch folds host errors into the few DOS codes.
 */
#include "platform/kernel/file_handles.h"

#include <array>
#include <cerrno>

#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

std::array<OpenHandle, kFileHandleCount>& Handles() {
  static std::array<OpenHandle, kFileHandleCount> handles;
  return handles;
}

// Handle 5 is slot 0 and 259 is slot 254; 260 or HFILE_ERROR gives -1.
int SlotOf(HFILE file) {
  int slot = file - kFirstFileHandle;
  if (slot < 0 || slot >= kFileHandleCount) return -1;
  return slot;
}

}  // namespace

HFILE AddFileHandle(int fd, bool regular, off_t size) {
  auto& handles = Handles();
  for (int slot = 0; slot < kFileHandleCount; ++slot) {
    OpenHandle& entry = handles[static_cast<size_t>(slot)];
    if (entry.fd < 0) {
      entry.fd = fd;
      entry.regular = regular;
      entry.position = 0;
      entry.sizeAtOpen = regular ? size : -1;
      return static_cast<HFILE>(slot + kFirstFileHandle);
    }
  }
  // The table has not taken the descriptor here, so the caller still owns it and must close it.
  return HFILE_ERROR;
}

OpenHandle* HandleRecord(HFILE file) {
  int slot = SlotOf(file);
  if (slot < 0) return nullptr;
  OpenHandle& entry = Handles()[static_cast<size_t>(slot)];
  return entry.fd < 0 ? nullptr : &entry;
}

int DescriptorOf(HFILE file) {
  const OpenHandle* entry = HandleRecord(file);
  return entry == nullptr ? -1 : entry->fd;
}

int RemoveFileHandle(HFILE file) {
  OpenHandle* entry = HandleRecord(file);
  if (entry == nullptr) return -1;
  // Saved before the reset, which puts -1 in the record.
  int fd = entry->fd;
  *entry = OpenHandle{};
  return fd;
}

int CountFileHandles() {
  int count = 0;
  for (const OpenHandle& entry : Handles()) count += entry.fd >= 0 ? 1 : 0;
  return count;
}

WORD DosErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
    case ENXIO:
      return kDosErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
      return kDosErrorAccessDenied;
    case EBADF:
      return kDosErrorInvalidHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosErrorDiskFull;
    default:
      return kDosErrorGeneralFailure;
  }
}

}  // namespace qorwin::detail

namespace qorwin::testing {

int OpenFileHandles() { return detail::CountFileHandles(); }

}  // namespace qorwin::testing
