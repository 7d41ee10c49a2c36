// What tells one open file from another, and a file from itself once it has changed.
#include <sys/stat.h>

#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

WORD GetFileIdentity(HFILE file, FileIdentity* identity) {
  const detail::OpenHandle* handle = detail::HandleRecord(file);
  if (handle == nullptr || identity == nullptr) return kDosErrorInvalidHandle;
  const host::Result<struct stat> status = host::FileStatus(handle->fd);
  if (!status.ok()) return detail::DosErrorFromErrno(status.error);
  identity->device = static_cast<uint64_t>(status.value.st_dev);
  identity->fileNumber = static_cast<uint64_t>(status.value.st_ino);
  identity->size = static_cast<int64_t>(status.value.st_size);
  identity->changeSeconds = static_cast<int64_t>(status.value.st_ctim.tv_sec);
  identity->changeNanoseconds = static_cast<int64_t>(status.value.st_ctim.tv_nsec);
  return 0;
}

}  // namespace qorwin
