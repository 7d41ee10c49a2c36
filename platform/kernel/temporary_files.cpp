// Temporary files held by their maker: created new, locked on a descriptor of their own, marked,
// and either committed in another file's place or removed; the ones whose maker is gone found
// and removed; and all of them removed at once when the process ends on a signal.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/file_call_gate.h"
#include "platform/kernel/file_handles.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/host_resolution.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

using detail::DosErrorFromErrno;
using detail::ResolvedPath;
using detail::ResolveToHost;

namespace {

constexpr char kMarkName[] = "user.qorwin.temporary";

// One temporary file held: the descriptor that holds its lock, and its host path.
struct HeldFile {
  int fd = -1;
  std::string hostPath;
};

struct Registry {
  std::mutex mutex;
  std::vector<HeldFile> files;  // indexed by the file's number; fd -1 for a free entry
};

// Never destroyed: a process may end on a signal while it exits.
Registry& Held() {
  static Registry* registry = new Registry;
  return *registry;
}

// The mark's value: the name the file was made under and its inode, so that neither a copy
// (another inode) nor the file under another name passes for a temporary file left behind.
std::string MarkFor(const std::string& name, ino_t inode) {
  return name + " " + std::to_string(static_cast<unsigned long long>(inode));
}

bool& DurableSetting() {
  static bool durable = [] {
    const char* setting = std::getenv("QORWIN_SYNC");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
  }();
  return durable;
}

// Takes the held file `file` out of the registry; its descriptor, or -1 when it was not held.
int Release(int file, std::string* hostPath) {
  Registry& registry = Held();
  std::lock_guard<std::mutex> guard(registry.mutex);
  if (file < 0 || static_cast<size_t>(file) >= registry.files.size()) return -1;
  HeldFile& held = registry.files[static_cast<size_t>(file)];
  const int fd = held.fd;
  if (hostPath != nullptr) *hostPath = held.hostPath;
  held = HeldFile{};
  return fd;
}

// Gives the file `fd` the owner, group and bits of `access`: the owner first, since giving a
// file away clears its set-user-ID bits, which the bits then restore.
void ApplyAccess(int fd, const FileAccess& access) {
  if (host::ChangeOwnerOf(fd, access.owner, access.group) != 0) {
    // Not root: a group this user belongs to can still be given.
    host::ChangeOwnerOf(fd, static_cast<uid_t>(-1), access.group);
  }
  host::ChangeModeOf(fd, access.mode & 07777);
}

// Locks the new file `fd`, then marks it as the temporary file `hostPath`: the lock before the
// mark, so that a marked file was locked from the moment the mark could be seen. Without a lock
// the file stays unmarked, and so is never taken for one left behind.
void LockAndMark(int fd, const std::string& hostPath) {
  if (host::LockWholeFile(fd, F_WRLCK) != 0) return;
  host::Result<struct stat> status = host::FileStatus(fd);
  if (status.ok()) {
    host::SetAttribute(fd, kMarkName, MarkFor(detail::HostNameOf(hostPath), status.value.st_ino));
  }
}

// Makes the new file `hostPath`, locked and marked, into `fd`. Where the file system offers
// unnamed files, the file is made without a name, locked and marked, and only then given its
// name: a maker killed at any moment leaves either nothing or a marked file, never an unmarked
// one that nothing would reclaim. Elsewhere it is created by name and marked just after.
WORD MakeMarkedFile(const std::string& hostPath, int* fd) {
  host::Result<int> unnamed = host::OpenUnnamedFile(detail::HostDirectoryOf(hostPath), 0666);
  if (unnamed.ok()) {
    LockAndMark(unnamed.value, hostPath);
    if (int error = host::LinkOpenFile(unnamed.value, hostPath)) {
      host::Close(unnamed.value);
      return error == EEXIST ? kDosErrorFileExists : DosErrorFromErrno(error);
    }
    *fd = unnamed.value;
    return 0;
  }
  host::Result<int> opened = host::Open(hostPath, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666);
  if (!opened.ok()) {
    return opened.error == EEXIST ? kDosErrorFileExists : DosErrorFromErrno(opened.error);
  }
  LockAndMark(opened.value, hostPath);
  *fd = opened.value;
  return 0;
}

}  // namespace

int CreateTemporaryFile(LPCSTR dosPath, WORD* error) {
  WORD scratch = 0;
  if (error == nullptr) error = &scratch;
  const auto passing = detail::PassFileCallGate();
  ResolvedPath resolved;
  std::string hostPath;
  if ((*error = ResolveToHost(dosPath, &resolved, &hostPath)) != 0) return -1;
  // A name that matches another spelling is taken as well, as CreateNewFile takes it.
  if (resolved.exists) {
    *error = kDosErrorFileExists;
    return -1;
  }
  int fd = -1;
  if (WORD made = MakeMarkedFile(hostPath, &fd)) {
    *error = made;
    return -1;
  }

  Registry& registry = Held();
  std::lock_guard<std::mutex> guard(registry.mutex);
  size_t number = 0;
  while (number < registry.files.size() && registry.files[number].fd >= 0) ++number;
  if (number == registry.files.size()) registry.files.emplace_back();
  registry.files[number] = HeldFile{fd, hostPath};
  *error = 0;
  return static_cast<int>(number);
}

WORD CommitTemporaryFile(int file, LPCSTR target, const FileAccess* access) {
  const auto passing = detail::PassFileCallGate();
  std::string hostPath;
  int fd = -1;
  {
    Registry& registry = Held();
    std::lock_guard<std::mutex> guard(registry.mutex);
    if (file < 0 || static_cast<size_t>(file) >= registry.files.size() ||
        registry.files[static_cast<size_t>(file)].fd < 0) {
      return kDosErrorInvalidHandle;
    }
    fd = registry.files[static_cast<size_t>(file)].fd;
    hostPath = registry.files[static_cast<size_t>(file)].hostPath;
  }
  ResolvedPath targetResolved;
  std::string targetHost;
  if (WORD error = ResolveToHost(target, &targetResolved, &targetHost)) return error;

  // At commit, not at creation: a read-only mode must not stop the maker's own reopenings.
  if (access != nullptr) ApplyAccess(fd, *access);
  // The file that takes the target's place carries no mark.
  host::RemoveAttribute(fd, kMarkName);
  if (DurableReplacement()) {
    if (int error = host::SyncFile(fd)) return DosErrorFromErrno(error);
  }
  if (int error = host::Rename(hostPath, targetHost)) return DosErrorFromErrno(error);
  if (DurableReplacement()) {
    // The new name on the disk too. A file system that cannot flush a directory has nothing
    // more to give, and the file is in its place already: no failure.
    host::SyncDirectory(detail::HostDirectoryOf(targetHost));
  }
  const int released = Release(file, nullptr);
  if (released >= 0) host::Close(released);
  return 0;
}

void RemoveTemporaryFile(int file) {
  const auto passing = detail::PassFileCallGate();
  std::string hostPath;
  const int fd = Release(file, &hostPath);
  if (fd < 0) return;
  // Removed while still locked, so that no one takes it for a file left behind meanwhile.
  host::Unlink(hostPath);
  host::Close(fd);
}

int RemoveStaleTemporaryFiles(LPCSTR directory, bool (*isOwnKind)(std::string_view hostName)) {
  ResolvedPath resolved;
  std::string directoryHost;
  if (ResolveToHost(directory, &resolved, &directoryHost) != 0 || !resolved.exists) return 0;
  host::Result<std::vector<std::string>> names = host::ListDirectory(directoryHost);
  int removed = 0;
  for (const std::string& name : names.value) {
    if (!isOwnKind(name)) continue;
    const std::string path = directoryHost == "/" ? "/" + name : directoryHost + "/" + name;
    // Never a link, never a FIFO's wait.
    host::Result<int> opened =
        host::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0);
    if (!opened.ok()) continue;
    const int fd = opened.value;
    host::Result<struct stat> status = host::FileStatus(fd);
    host::Result<std::string> mark = host::ReadAttribute(fd, kMarkName);
    // A read lock is refused while its maker holds the write lock; once it is ours, no maker
    // holds the file, and none can take it again (a maker only ever locks a file it made).
    if (status.ok() && S_ISREG(status.value.st_mode) && mark.ok() &&
        mark.value == MarkFor(name, status.value.st_ino) && host::LockWholeFile(fd, F_RDLCK) == 0) {
      // Still the file that was looked at under that name.
      host::Result<struct stat> now = host::PathStatus(path, false);
      if (now.ok() && now.value.st_ino == status.value.st_ino &&
          now.value.st_dev == status.value.st_dev && host::Unlink(path) == 0) {
        ++removed;
      }
    }
    host::Close(fd);
  }
  return removed;
}

bool DurableReplacement() { return DurableSetting(); }

void SetDurableReplacement(bool durable) { DurableSetting() = durable; }

void EndFileCreation() {
  detail::CloseFileCallGate();
  Registry& registry = Held();
  std::lock_guard<std::mutex> guard(registry.mutex);
  for (HeldFile& held : registry.files) {
    if (held.fd < 0) continue;
    host::Unlink(held.hostPath);
  }
}

namespace testing {

int HeldTemporaryFiles() {
  Registry& registry = Held();
  std::lock_guard<std::mutex> guard(registry.mutex);
  int count = 0;
  for (const HeldFile& held : registry.files) count += held.fd >= 0 ? 1 : 0;
  return count;
}

}  // namespace testing

}  // namespace qorwin
