// The lock a running program holds for its window class from its start to its end, so that of
// two programs started at the same moment only one stays: the other finds the lock taken even
// before the first one's window exists.
#pragma once

#include <string>

#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {

class InstanceLock {
 public:
  enum class State {
    kTaken,   // this program holds it until the object goes
    kBusy,    // another live program of the class holds it
    kFailed,  // it could not be tried (the directory is not private, the file cannot be made)
  };

  // Tries to take `directory`/`className`.instance, a file made (mode 0600) when missing and
  // never removed, without waiting. `directory` must be the channel's private directory; the
  // file is not opened when it is not (CheckPrivateDirectory). The lock goes with the process,
  // also when it is killed.
  InstanceLock(const std::string& directory, const std::string& className);
  State state() const { return state_; }

  // Tries once more, without waiting, when another program held the lock (one that is ending
  // lets it go as it exits); gives the new state.
  State TryAgain();

 private:
  std::string path_;  // empty when the lock cannot be tried
  UniqueFd file_;     // closing it releases the lock
  State state_ = State::kFailed;
};

}  // namespace qorwin::channel
