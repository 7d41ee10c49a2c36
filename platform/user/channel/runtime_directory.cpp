#include "platform/user/channel/runtime_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::string ErrnoText(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// Whether XDG_RUNTIME_DIR may hold our directory: it is shared by everything the user runs, so
// it must at least be the user's own and closed to writers from outside.
bool IsSoundXdgDirectory(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

// The checks of CheckPrivateDirectory on what stat said of `path`.
bool CheckStat(const std::string& path, const struct stat& info, std::string* error) {
  if (S_ISLNK(info.st_mode)) {
    *error = "the channel directory " + path + " is a symbolic link";
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "the channel directory " + path + " is not a directory";
    return false;
  }
  if (info.st_uid != ::geteuid()) {
    *error = "the channel directory " + path + " belongs to uid " + std::to_string(info.st_uid) +
             ", not to this user (uid " + std::to_string(::geteuid()) + ")";
    return false;
  }
  if ((info.st_mode & 077) != 0) {
    *error = "the channel directory " + path + " is open to group or others (mode " +
             ModeText(info.st_mode) + "); it must be 0700";
    return false;
  }
  return true;
}

}  // namespace

std::string ChooseRuntimeDirectory() {
  const std::string overridden = Environment("QORWIN_RUNTIME_DIR");
  if (!overridden.empty()) return overridden;
  const std::string xdg = Environment("XDG_RUNTIME_DIR");
  if (IsSoundXdgDirectory(xdg)) return xdg + "/qorwin";
  std::string temporary = Environment("TMPDIR");
  if (temporary.empty() || temporary[0] != '/') temporary = "/tmp";
  while (temporary.size() > 1 && temporary.back() == '/') temporary.pop_back();
  if (temporary == "/") temporary.clear();
  return temporary + "/qorwin-" + std::to_string(::geteuid());
}

bool NormaliseDirectoryPath(const std::string& chosen, std::string* normalised,
                            std::string* error) {
  if (chosen.empty() || chosen[0] != '/') {
    *error = "the channel directory " + chosen + " is not an absolute path";
    return false;
  }
  std::string path;
  size_t start = 0;
  while (start < chosen.size()) {
    size_t end = chosen.find('/', start);
    if (end == std::string::npos) end = chosen.size();
    const std::string component = chosen.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      *error = "the channel directory " + chosen + " has a \"..\" component; name it without one";
      return false;
    }
    path += "/" + component;
  }
  *normalised = path.empty() ? "/" : path;
  return true;
}

bool RuntimeDirectoryPath(std::string* path, std::string* error) {
  return NormaliseDirectoryPath(ChooseRuntimeDirectory(), path, error);
}

bool CheckPrivateDirectory(const std::string& path, std::string* error) {
  struct stat linkInfo;
  if (::lstat(path.c_str(), &linkInfo) != 0) {
    *error = ErrnoText("cannot examine the channel directory", path, errno);
    return false;
  }
  if (!CheckStat(path, linkInfo, error)) return false;
  // Open it and look again through the descriptor, so that a directory swapped for another
  // between the two looks is noticed.
  UniqueFd directory(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!directory.Valid()) {
    *error = ErrnoText("cannot open the channel directory", path, errno);
    return false;
  }
  struct stat openInfo;
  if (::fstat(directory.Get(), &openInfo) != 0) {
    *error = ErrnoText("cannot examine the channel directory", path, errno);
    return false;
  }
  if (openInfo.st_dev != linkInfo.st_dev || openInfo.st_ino != linkInfo.st_ino) {
    *error = "the channel directory " + path + " changed while it was being checked";
    return false;
  }
  return CheckStat(path, openInfo, error);
}

bool OpenRuntimeDirectory(std::string* path, std::string* error, bool* created) {
  if (created != nullptr) *created = false;
  std::string chosen;
  if (!RuntimeDirectoryPath(&chosen, error)) return false;
  if (::mkdir(chosen.c_str(), 0700) != 0) {
    if (errno != EEXIST) {
      *error = ErrnoText("cannot create the channel directory", chosen, errno);
      return false;
    }
  } else {
    if (created != nullptr) *created = true;
    // The umask may have taken the owner's own bits, even the right to open it; a directory
    // we just made is ours to set. A link put in its place is not followed. A mode that could
    // not be set is found, and said, by the check that follows.
    if (::fchmodat(AT_FDCWD, chosen.c_str(), 0700, AT_SYMLINK_NOFOLLOW) != 0) {
      // Nothing more to do here.
    }
  }
  if (!CheckPrivateDirectory(chosen, error)) return false;
  *path = chosen;
  return true;
}

RuntimeDirectoryState FindRuntimeDirectory(std::string* path, std::string* error) {
  std::string chosen;
  if (!RuntimeDirectoryPath(&chosen, error)) return RuntimeDirectoryState::kUnusable;
  struct stat info;
  if (::lstat(chosen.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    *error = "there is no channel directory " + chosen;
    return RuntimeDirectoryState::kMissing;
  }
  if (!CheckPrivateDirectory(chosen, error)) return RuntimeDirectoryState::kUnusable;
  *path = chosen;
  return RuntimeDirectoryState::kReady;
}

}  // namespace qorwin::channel
