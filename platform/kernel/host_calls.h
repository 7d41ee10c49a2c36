// The kernel layer's calls into Linux, one wrapper per call. Each wrapper retries EINTR where
// the call may be retried, captures errno at once and gives it back with the result, so that
// the callers can map it to the old platform's results without errno changing under them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qorwin::host {

// A call's value and the errno it left (0 when it succeeded).
template <typename Value>
struct Result {
  Value value{};
  int error = 0;
  bool ok() const { return error == 0; }
};

// open(2) with O_CLOEXEC added.
Result<int> Open(const std::string& path, int flags, mode_t mode);

// close(2); not retried on EINTR, as the descriptor is gone either way on Linux.
int Close(int fd);

// One read(2).
Result<size_t> Read(int fd, void* buffer, size_t count);

// One write(2).
Result<size_t> Write(int fd, const void* buffer, size_t count);

// One pread(2): reads at `offset` without moving the descriptor's file pointer.
Result<size_t> ReadAt(int fd, void* buffer, size_t count, off_t offset);

// One pwrite(2): writes at `offset` without moving the descriptor's file pointer.
Result<size_t> WriteAt(int fd, const void* buffer, size_t count, off_t offset);

// lseek(2).
Result<off_t> Seek(int fd, off_t offset, int whence);

// ftruncate(2).
int Truncate(int fd, off_t length);

// fallocate(2) keeping the size: reserves the blocks of `length` bytes from `offset` for writes
// to come. 0, or the error (EOPNOTSUPP on a file system that cannot).
int ReserveBlocks(int fd, off_t offset, off_t length);

// fstat(2).
Result<struct stat> FileStatus(int fd);

// stat(2), or lstat(2) when `followLinks` is false.
Result<struct stat> PathStatus(const std::string& path, bool followLinks);

// Sets the last-write time of `fd` to `seconds` since the epoch; the access time stays.
int SetModifiedTime(int fd, time_t seconds);

// rename(2): `to` is replaced in one step.
int Rename(const std::string& from, const std::string& to);

// open(2) with O_TMPFILE: an unnamed regular file in `directory`, for reading and writing,
// that disappears when its last descriptor is closed unless LinkOpenFile gives it a name.
// EOPNOTSUPP (or EISDIR, EINVAL) where the file system or the kernel has no such files.
Result<int> OpenUnnamedFile(const std::string& directory, mode_t mode);

// linkat(2) of the open file `fd` (through /proc/self/fd) to the new name `path`; EEXIST when
// that name is taken, as O_EXCL would say.
int LinkOpenFile(int fd, const std::string& path);

// readlink(2): the text of the symbolic link `path`.
Result<std::string> ReadLink(const std::string& path);

// chmod(2) with the permission bits `mode`.
int ChangeMode(const std::string& path, mode_t mode);

// fchmod(2) with the permission bits `mode`.
int ChangeModeOf(int fd, mode_t mode);

// fchown(2); -1 leaves that id as it is.
int ChangeOwnerOf(int fd, uid_t owner, gid_t group);

// fsync(2) of `fd`. Every call is counted (qorwin::testing::SyncCalls).
int SyncFile(int fd);

// fsync(2) of the directory `path`, opened for the purpose (O_DIRECTORY) and closed again.
int SyncDirectory(const std::string& path);

// fcntl(2) F_OFD_SETLK over the whole file: `type` F_RDLCK, F_WRLCK or F_UNLCK, never waiting.
// A lock held through another open file description, in this process or another, refuses it
// (EAGAIN); the lock goes with the last descriptor of its own description.
int LockWholeFile(int fd, short type);

// fsetxattr(2): sets the extended attribute `name` of `fd` to `value`.
int SetAttribute(int fd, const std::string& name, const std::string& value);

// fgetxattr(2): the value of the extended attribute `name` of `fd` (at most 255 bytes).
Result<std::string> ReadAttribute(int fd, const std::string& name);

// fremovexattr(2).
int RemoveAttribute(int fd, const std::string& name);

// chown(2) (following links).
int ChangeOwner(const std::string& path, uid_t owner, gid_t group);

// The host path of open descriptor `fd`, from /proc/self/fd.
std::optional<std::string> DescriptorPath(int fd);

// Ignores SIGXFSZ (sigaction), so that a write past the file size limit fails with EFBIG.
int IgnoreFileSizeSignal();

// mkdir(2).
int MakeDirectory(const std::string& path, mode_t mode);

// unlink(2).
int Unlink(const std::string& path);

// The names in directory `path`, without "." and "..". When `status` is given, it receives
// the fstat(2) of the directory that was listed, taken before its first entry was read.
Result<std::vector<std::string>> ListDirectory(const std::string& path,
                                               struct stat* status = nullptr);

// The type of the file system that holds `path` (statfs(2)'s f_type).
Result<int64_t> FileSystemType(const std::string& path);

// The coarse real-time clock (clock_gettime(CLOCK_REALTIME_COARSE)), the clock the file
// systems take change times from; answered without entering the kernel.
struct timespec CoarseClock();

// getcwd(3).
std::optional<std::string> WorkingDirectory();

// realpath(3).
std::optional<std::string> RealPath(const std::string& path);

// The running executable's path, from /proc/self/exe.
std::optional<std::string> ExecutablePath();

// The home directory: $HOME, or the password database's entry for this user.
std::optional<std::string> HomeDirectory();

}  // namespace qorwin::host
