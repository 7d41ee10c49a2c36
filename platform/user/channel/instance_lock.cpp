#include "platform/user/channel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/user/channel/runtime_directory.h"

namespace qorwin::channel {

InstanceLock::InstanceLock(const std::string& directory, const std::string& className) {
  std::string error;
  if (directory.empty() || className.empty() || className.find('/') != std::string::npos ||
      !CheckPrivateDirectory(directory, &error)) {
    return;
  }
  const std::string path = directory + "/" + className + ".instance";
  UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.Valid()) return;
  int result;
  do {
    result = ::flock(file.Get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno == EWOULDBLOCK) state_ = State::kBusy;
    return;
  }
  file_ = std::move(file);
  state_ = State::kTaken;
}

}  // namespace qorwin::channel
