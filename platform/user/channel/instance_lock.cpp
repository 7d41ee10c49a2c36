/*
 * Holds a non-blocking flock on a per-class file: the constructor settles the path and tries once,
 * and TryAgain repeats the attempt until it succeeds.
 */
#include "platform/user/channel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/user/channel/runtime_directory.h"

namespace qorwin::channel {

InstanceLock::InstanceLock(const std::string& directory, const std::string& className) {
  std::string error;
  // A slash could lead the file out of the checked directory; returning here leaves path_ empty,
  // so TryAgain keeps answering kFailed.
  if (directory.empty() || className.empty() || className.find('/') != std::string::npos ||
      !CheckPrivateDirectory(directory, &error)) {
    return;
  }
  path_ = directory + "/" + className + ".instance";
  TryAgain();
}

InstanceLock::State InstanceLock::TryAgain() {
  if (state_ == State::kTaken || path_.empty()) return state_;
  UniqueFd file(::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.Valid()) {
    state_ = State::kFailed;
    return state_;
  }
  int result;
  do {
    result = ::flock(file.Get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    state_ = errno == EWOULDBLOCK ? State::kBusy : State::kFailed;
    return state_;
  }
  // Keeps the descriptor open past this call, since closing it would drop the lock.
  file_ = std::move(file);
  state_ = State::kTaken;
  return state_;
}

}  // namespace qorwin::channel
