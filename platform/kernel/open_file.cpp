// OpenFile: opening, creating, testing, parsing and deleting files named by DOS paths, and the
// search path for bare names.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

using detail::DosNamespace;
using detail::ResolvedPath;
using detail::ResolveStatus;

namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr UINT OF_VERIFY = 0x0400;
constexpr UINT OF_REOPEN = 0x8000;

// The directories a bare name is looked for in, as DOS paths, in order.
std::vector<std::string> SearchDirectories() {
  const DosNamespace& dos = DosNamespace::Get();
  std::vector<std::string> directories;
  directories.push_back(std::string(1, static_cast<char>('A' + dos.current_drive())) + ":");
  directories.push_back(dos.windows_directory());
  directories.push_back(dos.system_directory());
  if (std::optional<std::string> program = host::ExecutablePath()) {
    size_t slash = program->rfind('/');
    if (slash != std::string::npos) {
      if (auto dosPath = dos.DosPathOfHost(slash == 0 ? "/" : program->substr(0, slash))) {
        directories.push_back(*dosPath);
      }
    }
  }
  if (const char* path = std::getenv("PATH")) {
    std::string_view list(path);
    while (!list.empty()) {
      size_t end = list.find(':');
      std::string entry(list.substr(0, end));
      list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
      // Relative entries would depend on the host's working directory, which is not ours.
      if (entry.empty() || entry[0] != '/') continue;
      if (auto dosPath = dos.DosPathOfHost(entry)) directories.push_back(*dosPath);
    }
  }
  return directories;
}

std::string InDirectory(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.size() > 2 && path.back() != '\\') path.push_back('\\');
  path.append(name);
  return path;
}

bool IsExistingFile(const std::string& hostPath) {
  host::Result<struct stat> status = host::PathStatus(hostPath, true);
  return status.ok() && !S_ISDIR(status.value.st_mode);
}

// Resolves `name`, through the search path when it is a bare name with OF_EXIST; the host's
// errno of a failed resolution goes to `hostError`.
ResolveStatus FindTarget(std::string_view name, UINT style, ResolvedPath* target, int* hostError) {
  const DosNamespace& dos = DosNamespace::Get();
  if (!(style & OF_EXIST) || (style & OF_CREATE) || !detail::IsBareDosName(name)) {
    return dos.Resolve(name, target, hostError);
  }
  for (const std::string& directory : SearchDirectories()) {
    ResolvedPath candidate;
    if (dos.Resolve(InDirectory(directory, name), &candidate) != ResolveStatus::kResolved) continue;
    if (candidate.exists && IsExistingFile(dos.HostPath(candidate))) {
      *target = std::move(candidate);
      return ResolveStatus::kResolved;
    }
  }
  return ResolveStatus::kFileNotFound;
}

HFILE Fail(OFSTRUCT* info, WORD error) {
  info->nErrCode = error;
  return HFILE_ERROR;
}

int OpenFlags(UINT style) {
  int flags = O_NOCTTY | O_NONBLOCK;
  switch (style & kAccessMask) {
    case OF_WRITE:
      flags |= O_WRONLY;
      break;
    case OF_READWRITE:
      flags |= O_RDWR;
      break;
    default:
      // A new file is written, so OF_CREATE with OF_READ opens for reading and writing.
      flags |= (style & OF_CREATE) ? O_RDWR : O_RDONLY;
      break;
  }
  if (style & OF_CREATE) flags |= O_CREAT | O_TRUNC;
  return flags;
}

}  // namespace

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  OFSTRUCT scratch;
  if (info == nullptr) info = &scratch;
  std::memset(info, 0, sizeof(*info));
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  info->fFixedDisk = 1;
  if (name == nullptr) return Fail(info, kDosErrorFileNotFound);
  if ((style & kAccessMask) == kAccessMask || (style & (OF_VERIFY | OF_REOPEN))) {
    return Fail(info, kDosErrorInvalidFunction);
  }

  const DosNamespace& dos = DosNamespace::Get();
  ResolvedPath target;
  int hostError = 0;
  switch (FindTarget(name, style, &target, &hostError)) {
    case ResolveStatus::kResolved:
      break;
    case ResolveStatus::kFileNotFound:
      return Fail(info, kDosErrorFileNotFound);
    case ResolveStatus::kPathNotFound:
      return Fail(info, kDosErrorPathNotFound);
    case ResolveStatus::kError:
      return Fail(info, detail::DosErrorFromErrno(hostError));
  }
  std::string fullPath = dos.DosPath(target);
  if (fullPath.size() >= sizeof(info->szPathName)) return Fail(info, kDosErrorPathNotFound);
  std::memcpy(info->szPathName, fullPath.c_str(), fullPath.size() + 1);
  std::string hostPath = dos.HostPath(target);

  if (style & OF_PARSE) return 1;
  if (style & OF_DELETE) {
    host::Result<struct stat> status = host::PathStatus(hostPath, false);
    if (!status.ok()) return Fail(info, detail::DosErrorFromErrno(status.error));
    if (S_ISDIR(status.value.st_mode)) return Fail(info, kDosErrorAccessDenied);
    int error = host::Unlink(hostPath);
    if (error != 0) return Fail(info, detail::DosErrorFromErrno(error));
    return 1;
  }

  // Opened without blocking, so that a FIFO or a device cannot hang the open. A regular file
  // goes back to blocking (which changes nothing for it); anything else stays non-blocking, so
  // that no read or write on it can hang either: it fails or falls short instead.
  host::Result<int> opened = host::Open(hostPath, OpenFlags(style), 0666);
  if (!opened.ok()) {
    // A FIFO without a reader, or a device without its hardware, exists all the same.
    if (opened.error == ENXIO) return Fail(info, kDosErrorAccessDenied);
    return Fail(info, detail::DosErrorFromErrno(opened.error));
  }
  int fd = opened.value;
  host::Result<struct stat> status = host::FileStatus(fd);
  if (!status.ok() || S_ISDIR(status.value.st_mode)) {
    host::Close(fd);
    return Fail(info, status.ok() ? kDosErrorAccessDenied : detail::DosErrorFromErrno(status.error));
  }
  int error = S_ISREG(status.value.st_mode) ? host::ClearNonBlocking(fd) : 0;
  if (error != 0) {
    host::Close(fd);
    return Fail(info, detail::DosErrorFromErrno(error));
  }
  HFILE file = detail::AddFileHandle(fd);
  if (file == HFILE_ERROR) {
    host::Close(fd);
    return Fail(info, kDosErrorTooManyOpenFiles);
  }
  if (style & OF_EXIST) _lclose(file);
  return file;
}

}  // namespace qorwin
