/*
 * Takes an exclusive flock on a file inside the directory, waiting as long as another holder has
 * it, and keeps the descriptor only once the lock is granted.
 */
#include "platform/user/channel/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <cstring>

namespace qorwin::channel {

DirectoryLock::DirectoryLock(const std::string& directory, std::string* error) {
  const std::string path = directory + "/lock";
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.Valid()) {
    *error = "cannot open the channel lock " + path + ": " + std::strerror(errno);
    return;
  }
  int result;
  do {
    result = ::flock(file.Get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    *error = "cannot lock " + path + ": " + std::strerror(errno);
    return;
  }
  // Reached only with the lock held, so Locked() stays false after either failure.
  file_ = std::move(file);
}

}  // namespace qorwin::channel
