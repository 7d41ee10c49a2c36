#include "platform/kernel/file_handles.h"

#include <array>
#include <cerrno>

#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

std::array<int, kFileHandleCount>& Descriptors() {
  static std::array<int, kFileHandleCount> descriptors = [] {
    std::array<int, kFileHandleCount> table;
    table.fill(-1);
    return table;
  }();
  return descriptors;
}

int SlotOf(HFILE file) {
  int slot = file - kFirstFileHandle;
  if (slot < 0 || slot >= kFileHandleCount) return -1;
  return slot;
}

}  // namespace

HFILE AddFileHandle(int fd) {
  auto& descriptors = Descriptors();
  for (int slot = 0; slot < kFileHandleCount; ++slot) {
    if (descriptors[static_cast<size_t>(slot)] < 0) {
      descriptors[static_cast<size_t>(slot)] = fd;
      return static_cast<HFILE>(slot + kFirstFileHandle);
    }
  }
  return HFILE_ERROR;
}

int DescriptorOf(HFILE file) {
  int slot = SlotOf(file);
  return slot < 0 ? -1 : Descriptors()[static_cast<size_t>(slot)];
}

int RemoveFileHandle(HFILE file) {
  int slot = SlotOf(file);
  if (slot < 0) return -1;
  int fd = Descriptors()[static_cast<size_t>(slot)];
  Descriptors()[static_cast<size_t>(slot)] = -1;
  return fd;
}

int CountFileHandles() {
  int count = 0;
  for (int fd : Descriptors()) count += fd >= 0 ? 1 : 0;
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
