#include "tools/qz/stale_work_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

namespace qz {

namespace {

// ".qz-" and mkdtemp's six letters and digits.
bool IsWorkDirectoryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".qz-";
  if (name.size() != kPrefix.size() + 6 || name.substr(0, kPrefix.size()) != kPrefix) return false;
  for (const char c : name.substr(kPrefix.size())) {
    const bool letterOrDigit =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letterOrDigit) return false;
  }
  return true;
}

// The names of the files qz puts in a work directory: the container of `qz -c FILE`, a forced
// command's fresh file, and the safe destination's temporary files ("~TV#####.TMP").
bool IsOwnFileName(std::string_view name) {
  if (name == "STDOUT.QZ" || name == "FORCED") return true;
  return name.size() == 12 && name.substr(0, 3) == "~TV" && name.substr(8) == ".TMP";
}

// The names in the directory `fd` (not "." or ".."), when every one is a regular file of one
// of qz's own names; false otherwise, or when it cannot be read.
bool OwnFilesIn(int fd, std::vector<std::string>* names) {
  const int listed = ::dup(fd);
  if (listed < 0) return false;
  DIR* directory = ::fdopendir(listed);
  if (directory == nullptr) {
    ::close(listed);
    return false;
  }
  bool own = true;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (!IsOwnFileName(name) || ::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode)) {
      own = false;
      break;
    }
    names->emplace_back(name);
  }
  ::closedir(directory);
  return own;
}

// Takes away the work directory `name` in `parent` when it is one a killed qz left.
void RemoveIfStale(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status {};
  std::vector<std::string> files;
  // Its maker's lock is gone with its maker; held here, it keeps a new maker from taking it.
  if (::fstat(fd, &status) == 0 && status.st_uid == ::geteuid() &&
      (status.st_mode & 07777) == 0700 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      OwnFilesIn(fd, &files)) {
    for (const std::string& file : files) ::unlinkat(fd, file.c_str(), 0);
    ::unlinkat(parent, name, AT_REMOVEDIR);
  }
  ::close(fd);
}

}  // namespace

int HoldWorkDirectory(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  // Between its making and this lock another qz may have found it empty and unheld, and taken
  // it away: a directory removed has no links left.
  struct stat status {};
  if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &status) != 0 || status.st_nlink == 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void RemoveStaleWorkDirectories(const std::string& where) {
  DIR* directory = ::opendir(where.c_str());
  if (directory == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* entry = ::readdir(directory)) {
    if (IsWorkDirectoryName(entry->d_name)) candidates.emplace_back(entry->d_name);
  }
  for (const std::string& name : candidates) RemoveIfStale(::dirfd(directory), name.c_str());
  ::closedir(directory);
}

}  // namespace qz
