// Making a file under a name of its own and putting it in place of another in one step:
// following a destination's symbolic links, creating a file that must be new, renaming over a
// file, reading the access a new file takes over, and what kind of file a handle or a name holds.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/file_call_gate.h"
#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/host_resolution.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

using detail::DosErrorFromErrno;
using detail::DosNamespace;
using detail::HostDirectoryOf;
using detail::HostNameOf;
using detail::ResolvedPath;
using detail::ResolveStatus;
using detail::ResolveToHost;

namespace {

// As many links as the host itself follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

}  // namespace

BOOL IsRegularFile(HFILE file) {
  // A descriptor's kind never changes; the open noted it.
  const detail::OpenHandle* handle = detail::HandleRecord(file);
  return handle != nullptr && handle->regular ? TRUE : FALSE;
}

WORD FollowLinks(LPCSTR dosPath, std::string* target) {
  ResolvedPath resolved;
  std::string hostPath;
  if (WORD error = ResolveToHost(dosPath, &resolved, &hostPath)) return error;
  const DosNamespace& dos = DosNamespace::Get();

  bool followed = false;
  for (int links = 0;; ++links) {
    host::Result<struct stat> status = host::PathStatus(hostPath, false);
    if (!status.ok() && status.error != ENOENT) return DosErrorFromErrno(status.error);
    if (!status.ok() || !S_ISLNK(status.value.st_mode)) break;
    if (links == kMostLinks) return kDosErrorPathNotFound;
    host::Result<std::string> text = host::ReadLink(hostPath);
    if (!text.ok()) return DosErrorFromErrno(text.error);
    if (text.value.empty()) return kDosErrorPathNotFound;
    // A relative link counts from the directory that holds it, as the system reads it.
    hostPath = text.value[0] == '/' ? text.value : HostDirectoryOf(hostPath) + "/" + text.value;
    followed = true;
  }
  if (!followed) {
    *target = dos.DosPath(resolved);
    return 0;
  }
  // The target's directory as the system names it (its own links and ".." resolved), and the
  // target's name in it.
  std::optional<std::string> directory = host::RealPath(HostDirectoryOf(hostPath));
  if (!directory) return kDosErrorPathNotFound;
  const std::string name = HostNameOf(hostPath);
  if (name.empty() || name == "." || name == "..") return kDosErrorPathNotFound;
  std::optional<std::string> dosTarget =
      dos.DosPathOfHost(*directory == "/" ? "/" + name : *directory + "/" + name);
  if (!dosTarget) return kDosErrorPathNotFound;
  *target = std::move(*dosTarget);
  return 0;
}

HFILE CreateNewFile(LPCSTR dosPath, WORD* error) {
  WORD scratch = 0;
  if (error == nullptr) error = &scratch;
  const auto passing = detail::PassFileCallGate();
  ResolvedPath resolved;
  std::string hostPath;
  if ((*error = ResolveToHost(dosPath, &resolved, &hostPath)) != 0) return HFILE_ERROR;
  // Only the exact name is looked for by the host; a name that matches another spelling is
  // taken as well, since a DOS path could not tell the two apart.
  if (resolved.exists) {
    *error = kDosErrorFileExists;
    return HFILE_ERROR;
  }
  host::Result<int> opened = host::Open(hostPath, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666);
  if (!opened.ok()) {
    *error = opened.error == EEXIST ? kDosErrorFileExists : DosErrorFromErrno(opened.error);
    return HFILE_ERROR;
  }
  // O_EXCL made it: a new, empty regular file.
  const HFILE file = detail::AddFileHandle(opened.value, true, 0);
  if (file == HFILE_ERROR) {
    host::Close(opened.value);
    host::Unlink(hostPath);
    *error = kDosErrorTooManyOpenFiles;
    return HFILE_ERROR;
  }
  *error = 0;
  return file;
}

WORD ReplaceFile(LPCSTR from, LPCSTR to) {
  const auto passing = detail::PassFileCallGate();
  ResolvedPath fromResolved;
  ResolvedPath toResolved;
  std::string fromHost;
  std::string toHost;
  if (WORD error = ResolveToHost(from, &fromResolved, &fromHost)) return error;
  if (!fromResolved.exists) return kDosErrorFileNotFound;
  if (WORD error = ResolveToHost(to, &toResolved, &toHost)) return error;
  const int error = host::Rename(fromHost, toHost);
  return error == 0 ? 0 : DosErrorFromErrno(error);
}

WORD ReadFileAccess(LPCSTR dosPath, FileAccess* access) {
  ResolvedPath resolved;
  std::string hostPath;
  if (WORD error = ResolveToHost(dosPath, &resolved, &hostPath)) return error;
  host::Result<struct stat> status = host::PathStatus(hostPath, true);
  if (!status.ok()) return DosErrorFromErrno(status.error);
  access->mode = status.value.st_mode & 07777;
  access->owner = status.value.st_uid;
  access->group = status.value.st_gid;
  return 0;
}

FileKind KindOfFile(LPCSTR dosPath) {
  ResolvedPath resolved;
  std::string hostPath;
  if (ResolveToHost(dosPath, &resolved, &hostPath) != 0) return FileKind::kNone;
  host::Result<struct stat> status = host::PathStatus(hostPath, true);
  if (!status.ok()) return FileKind::kNone;
  return S_ISREG(status.value.st_mode) ? FileKind::kRegular : FileKind::kOther;
}

}  // namespace qorwin
