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
#include "platform/kernel/file_call_gate.h"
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

// Hands out a handle for the descriptor `fd` that OpenFile opened, or fails (closing it) for a
// directory. The descriptor stays non-blocking: Linux ignores the flag for regular files, and
// on a FIFO or a device it keeps every read and write from waiting.
HFILE HandOut(int fd, UINT style, OFSTRUCT* info) {
  host::Result<struct stat> status = host::FileStatus(fd);
  if (!status.ok() || S_ISDIR(status.value.st_mode)) {
    host::Close(fd);
    return Fail(info, status.ok() ? kDosErrorAccessDenied : detail::DosErrorFromErrno(status.error));
  }
  HFILE file = detail::AddFileHandle(fd, S_ISREG(status.value.st_mode), status.value.st_size);
  if (file == HFILE_ERROR) {
    host::Close(fd);
    return Fail(info, kDosErrorTooManyOpenFiles);
  }
  if (style & OF_EXIST) _lclose(file);
  return file;
}

// The quick way to open an existing file, as the operations do before and after every piece:
// the path taken as spelt (or in the spelling that NameMatches remembers), in one open. When
// that open succeeds every name was there, which is just what the full lookup would have found;
// when it fails, nothing is changed and false tells the caller to look the path up in full,
// which then also gives the right error. Only plain opens go this way: a created file would
// be made in the spelling given even where the directory has the name in another.
bool OpenAsSpelt(LPCSTR name, UINT style, OFSTRUCT* info, HFILE* file) {
  if (style & (OF_CREATE | OF_EXIST | OF_PARSE | OF_DELETE)) return false;
  const DosNamespace& dos = DosNamespace::Get();
  ResolvedPath target;
  if (dos.Resolve(name, &target, nullptr, detail::NameLookup::kAsSpelt) != ResolveStatus::kResolved) {
    return false;
  }
  std::string fullPath = dos.DosPath(target);
  if (fullPath.size() >= sizeof(info->szPathName)) return false;
  host::Result<int> opened = host::Open(dos.HostPath(target), OpenFlags(style), 0666);
  if (!opened.ok()) return false;
  std::memcpy(info->szPathName, fullPath.c_str(), fullPath.size() + 1);
  *file = HandOut(opened.value, style, info);
  return true;
}

}  // namespace

HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style) {
  const auto passing = detail::PassFileCallGate();
  OFSTRUCT scratch;
  if (info == nullptr) info = &scratch;
  std::memset(info, 0, sizeof(*info));
  info->cBytes = static_cast<BYTE>(sizeof(OFSTRUCT));
  info->fFixedDisk = 1;
  if (name == nullptr) return Fail(info, kDosErrorFileNotFound);
  if ((style & kAccessMask) == kAccessMask || (style & (OF_VERIFY | OF_REOPEN))) {
    return Fail(info, kDosErrorInvalidFunction);
  }

  HFILE file = HFILE_ERROR;
  if (OpenAsSpelt(name, style, info, &file)) return file;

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

  // Opened without blocking, so that a FIFO or a device cannot hang the open.
  host::Result<int> opened = host::Open(hostPath, OpenFlags(style), 0666);
  if (!opened.ok()) {
    // A FIFO without a reader, or a device without its hardware, exists all the same.
    if (opened.error == ENXIO) return Fail(info, kDosErrorAccessDenied);
    return Fail(info, detail::DosErrorFromErrno(opened.error));
  }
  return HandOut(opened.value, style, info);
}

}  // namespace qorwin
