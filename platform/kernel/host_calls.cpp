/*
 * Makes the Linux system calls behind the kernel layer and hands failures back as values, so that
 * callers need not read errno. Calls with something to give return a Result whose error is 0 on
 * success, or an empty optional that drops the reason; the others return the errno itself, 0 for
 * success. Transfers, truncation, locks and syncs start again when a signal interrupts them.
 * Descriptors given out belong to the caller, and the one thing kept between calls is a count of
 * syncs for the tests.
 */
#include "platform/kernel/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace qorwin::host {

// O_CLOEXEC goes on every open, so no descriptor made here passes to a program started by exec.
Result<int> Open(const std::string& path, int flags, mode_t mode) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return {fd, 0};
    int error = errno;
    if (error != EINTR) return {-1, error};
  }
}

// Not tried again on EINTR: Linux has freed the descriptor by then, and a second close could hit
// one that another thread has just been given.
int Close(int fd) {
  if (::close(fd) == 0) return 0;
  return errno;
}

// One transfer, which may be short; 0 bytes without an error is the end. Callers such as _lread
// loop for the rest.
Result<size_t> Read(int fd, void* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, count);
    if (n >= 0) return {static_cast<size_t>(n), 0};
    int error = errno;
    if (error != EINTR) return {0, error};
  }
}

Result<size_t> Write(int fd, const void* buffer, size_t count) {
  for (;;) {
    ssize_t n = ::write(fd, buffer, count);
    if (n >= 0) return {static_cast<size_t>(n), 0};
    int error = errno;
    if (error != EINTR) return {0, error};
  }
}

// Leaves the descriptor's own file pointer alone, which lets OpenHandle keep the position itself.
Result<size_t> ReadAt(int fd, void* buffer, size_t count, off_t offset) {
  for (;;) {
    ssize_t n = ::pread(fd, buffer, count, offset);
    if (n >= 0) return {static_cast<size_t>(n), 0};
    int error = errno;
    if (error != EINTR) return {0, error};
  }
}

Result<size_t> WriteAt(int fd, const void* buffer, size_t count, off_t offset) {
  for (;;) {
    ssize_t n = ::pwrite(fd, buffer, count, offset);
    if (n >= 0) return {static_cast<size_t>(n), 0};
    int error = errno;
    if (error != EINTR) return {0, error};
  }
}

Result<off_t> Seek(int fd, off_t offset, int whence) {
  off_t position = ::lseek(fd, offset, whence);
  if (position >= 0) return {position, 0};
  return {-1, errno};
}

// Also lengthens: a length past the end fills the gap with zeros.
int Truncate(int fd, off_t length) {
  for (;;) {
    if (::ftruncate(fd, length) == 0) return 0;
    int error = errno;
    if (error != EINTR) return error;
  }
}

int ReserveBlocks(int fd, off_t offset, off_t length) {
  for (;;) {
    // KEEP_SIZE leaves the file's length alone. If a 1 MiB write to an empty file stops after 300
    // KiB, the file is 300 KiB long, not 1 MiB with a tail of zeros.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, offset, length) == 0) return 0;
    int error = errno;
    if (error != EINTR) return error;
  }
}

Result<struct stat> FileStatus(int fd) {
  Result<struct stat> result;
  if (::fstat(fd, &result.value) != 0) result.error = errno;
  return result;
}

// Without `followLinks` a symbolic link is reported itself, which FollowLinks relies on; with it,
// a dangling link gives ENOENT.
Result<struct stat> PathStatus(const std::string& path, bool followLinks) {
  Result<struct stat> result;
  int status = followLinks ? ::stat(path.c_str(), &result.value) : ::lstat(path.c_str(), &result.value);
  if (status != 0) result.error = errno;
  return result;
}

int SetModifiedTime(int fd, time_t seconds) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  // The access time stays as it is; only the write time is set.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = seconds;
  times[1].tv_nsec = 0;
  if (::futimens(fd, times) == 0) return 0;
  return errno;
}

int Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno;
}

// The file has no name and vanishes when its last descriptor closes, unless LinkOpenFile names it
// first. O_EXCL must stay out, as it would forbid that link.
Result<int> OpenUnnamedFile(const std::string& directory, mode_t mode) {
  return Open(directory, O_TMPFILE | O_RDWR | O_NOCTTY, mode);
}

int LinkOpenFile(int fd, const std::string& path) {
  // AT_EMPTY_PATH would need a privilege; the descriptor's /proc name needs none.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // The /proc name is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to reach the file. An
  // existing `path` is not replaced but gives EEXIST.
  for (;;) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    if (error != EINTR) return error;
  }
}

Result<std::string> ReadLink(const std::string& path) {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0) return {{}, errno};
  // readlink cuts a long target without an error, so a full buffer counts as too long: with a
  // PATH_MAX of 4096, 4095 bytes pass and 4096 are refused.
  if (static_cast<size_t>(n) >= buffer.size()) return {{}, ENAMETOOLONG};
  buffer.resize(static_cast<size_t>(n));
  return {buffer, 0};
}

int ChangeMode(const std::string& path, mode_t mode) {
  if (::chmod(path.c_str(), mode) == 0) return 0;
  return errno;
}

int ChangeOwner(const std::string& path, uid_t owner, gid_t group) {
  if (::chown(path.c_str(), owner, group) == 0) return 0;
  return errno;
}

int ChangeModeOf(int fd, mode_t mode) {
  if (::fchmod(fd, mode) == 0) return 0;
  return errno;
}

// Changing the owner can clear the set-user-ID and set-group-ID bits, so a caller setting both
// must set the mode last.
int ChangeOwnerOf(int fd, uid_t owner, gid_t group) {
  if (::fchown(fd, owner, group) == 0) return 0;
  return errno;
}

namespace {

std::atomic<int>& SyncCounter() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

int SyncFile(int fd) {
  // Counted once per call, before the attempt: failed syncs count, repeats after EINTR do not, and
  // SyncDirectory counts too.
  SyncCounter().fetch_add(1, std::memory_order_relaxed);
  for (;;) {
    if (::fsync(fd) == 0) return 0;
    int error = errno;
    if (error != EINTR) return error;
  }
}

// Syncing a file does not cover its name; a new or renamed entry lasts through a crash only once
// its directory is synced.
int SyncDirectory(const std::string& path) {
  Result<int> opened = Open(path, O_RDONLY | O_DIRECTORY, 0);
  if (!opened.ok()) return opened.error;
  const int error = SyncFile(opened.value);
  Close(opened.value);
  return error;
}

// The lock belongs to the open file description, not the process: two opens in one process
// conflict, and closing another descriptor of the file does not drop it. F_OFD_SETLK demands a
// zero l_pid, which the empty braces give.
int LockWholeFile(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
    int error = errno;
    // The call does not wait; a lock held elsewhere may show as either error, so callers need test
    // only EAGAIN.
    if (error != EINTR) return error == EACCES ? EAGAIN : error;
  }
}

int SetAttribute(int fd, const std::string& name, const std::string& value) {
  if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) return 0;
  return errno;
}

Result<std::string> ReadAttribute(int fd, const std::string& name) {
  char buffer[256];
  // A value over 256 bytes fails with ERANGE rather than being cut.
  const ssize_t n = ::fgetxattr(fd, name.c_str(), buffer, sizeof buffer);
  if (n < 0) return {{}, errno};
  return {std::string(buffer, static_cast<size_t>(n)), 0};
}

int RemoveAttribute(int fd, const std::string& name) {
  if (::fremovexattr(fd, name.c_str()) == 0) return 0;
  return errno;
}

// For a file since unlinked, the text ends in " (deleted)" and is no usable path.
std::optional<std::string> DescriptorPath(int fd) {
  Result<std::string> link = ReadLink("/proc/self/fd/" + std::to_string(fd));
  if (!link.ok()) return std::nullopt;
  return link.value;
}

int IgnoreFileSizeSignal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGXFSZ, &action, nullptr) == 0) return 0;
  return errno;
}

int MakeDirectory(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return 0;
  return errno;
}

int Unlink(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return 0;
  return errno;
}

// On a read error the names gathered so far stay in `value`, so check `error` before taking the
// list as whole.
Result<std::vector<std::string>> ListDirectory(const std::string& path, struct stat* status) {
  Result<std::vector<std::string>> result;
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) {
    result.error = errno;
    return result;
  }
  if (status != nullptr && ::fstat(::dirfd(directory), status) != 0) {
    result.error = errno;
    ::closedir(directory);
    return result;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const struct dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      result.error = errno;
      break;
    }
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    result.value.emplace_back(entry->d_name);
  }
  ::closedir(directory);
  return result;
}

Result<int64_t> FileSystemType(const std::string& path) {
  struct statfs status {};
  if (::statfs(path.c_str(), &status) != 0) return {0, errno};
  return {static_cast<int64_t>(status.f_type), 0};
}

struct timespec CoarseClock() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

std::optional<std::string> WorkingDirectory() {
  char* path = ::getcwd(nullptr, 0);
  if (path == nullptr) return std::nullopt;
  std::string result(path);
  std::free(path);
  return result;
}

// Every part of the path must exist, so FollowLinks resolves the directory alone and adds the name
// afterwards.
std::optional<std::string> RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  std::free(resolved);
  return result;
}

std::optional<std::string> ExecutablePath() {
  std::string buffer(PATH_MAX, '\0');
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::nullopt;
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

std::optional<std::string> HomeDirectory() {
  const char* home = std::getenv("HOME");
  // A relative or empty HOME is passed over for the user database.
  if (home != nullptr && home[0] == '/') return std::string(home);
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> scratch(16384);
  if (::getpwuid_r(::getuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  if (entry.pw_dir == nullptr || entry.pw_dir[0] != '/') return std::nullopt;
  // Copied out because pw_dir points into `scratch`, which dies here.
  return std::string(entry.pw_dir);
}

}  // namespace qorwin::host

namespace qorwin::testing {

int SyncCalls() { return host::SyncCounter().load(std::memory_order_relaxed); }

}  // namespace qorwin::testing
