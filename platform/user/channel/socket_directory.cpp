/*
 * Turns socket paths into addresses, tests with a non-blocking connect whether anybody listens,
 * and lists or unlinks the sockets of a directory. Both removal functions go by ProbeSocket and
 * unlink only on Stale, so a full queue or an unclear error leaves the file in place.
 * RemoveIfStale takes the DirectoryLock itself, while RemoveStaleSocketsLocked relies on its
 * caller already holding it.
 */
#include "platform/user/channel/socket_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstring>

#include "platform/user/channel/directory_lock.h"
#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {
namespace {

// The comparison is strict, so a name that is nothing but the suffix fails: ".sock" does not
// match, "7.sock" does.
bool EndsWith(const std::string& text, const char* suffix) {
  const size_t length = std::strlen(suffix);
  return text.size() > length && text.compare(text.size() - length, length, suffix) == 0;
}

// lstat looks at the name itself, so a symbolic link that leads to a socket does not count as one.
bool IsSocket(const std::string& path, struct stat* info) {
  return ::lstat(path.c_str(), info) == 0 && S_ISSOCK(info->st_mode);
}

}  // namespace

bool MakeSocketAddress(const std::string& path, sockaddr_un* address, socklen_t* length,
                       std::string* error) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.empty()) {
    *error = "empty socket path";
    return false;
  }
  // Equality is refused too, because the last byte is kept for the terminating zero that the
  // memset above supplies; an array of 108 bytes takes a path of at most 107.
  if (path.size() >= sizeof address->sun_path) {
    *error = "the socket path " + path + " is longer than a socket address allows (" +
             std::to_string(sizeof address->sun_path - 1) + " bytes); choose a shorter channel " +
             "directory with QORWIN_RUNTIME_DIR";
    return false;
  }
  std::memcpy(address->sun_path, path.data(), path.size());
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

Probe ProbeSocket(const std::string& path) {
  sockaddr_un address;
  socklen_t length;
  std::string error;
  if (!MakeSocketAddress(path, &address, &length, &error)) return Probe::Failed;
  UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe.Valid()) return Probe::Failed;
  int result;
  do {
    result = ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), length);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return Probe::Listening;
  switch (errno) {
    case EAGAIN:
    case EINPROGRESS: return Probe::Listening;  // its queue is full, but it is there
    case ECONNREFUSED: return Probe::Stale;
    case ENOENT: return Probe::Missing;
    default: return Probe::Failed;
  }
}

std::vector<std::string> ListSockets(const std::string& directory) {
  struct Entry {
    std::string path;
    struct timespec modified;
  };
  std::vector<Entry> entries;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return {};
  while (const dirent* item = ::readdir(listing)) {
    const std::string name = item->d_name;
    if (!EndsWith(name, ".sock")) continue;
    const std::string path = directory + "/" + name;
    struct stat info;
    if (!IsSocket(path, &info)) continue;
    entries.push_back({path, info.st_mtim});
  }
  ::closedir(listing);
  // Equal seconds are settled by nanoseconds and equal times by path, so the order does not depend
  // on how readdir happened to return the names.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.modified.tv_sec != b.modified.tv_sec) return a.modified.tv_sec > b.modified.tv_sec;
    if (a.modified.tv_nsec != b.modified.tv_nsec) return a.modified.tv_nsec > b.modified.tv_nsec;
    return a.path < b.path;
  });
  std::vector<std::string> paths;
  paths.reserve(entries.size());
  for (Entry& entry : entries) paths.push_back(std::move(entry.path));
  return paths;
}

void RemoveStaleSocketsLocked(const std::string& directory) {
  for (const std::string& path : ListSockets(directory)) {
    if (ProbeSocket(path) == Probe::Stale) ::unlink(path.c_str());
  }
}

void RemoveIfStale(const std::string& directory, const std::string& path) {
  std::string error;
  DirectoryLock lock(directory, &error);
  if (!lock.Locked()) return;
  struct stat info;
  // The type is tested before the probe, so a file of another kind at this path is never unlinked.
  if (IsSocket(path, &info) && ProbeSocket(path) == Probe::Stale) ::unlink(path.c_str());
}

}  // namespace qorwin::channel
