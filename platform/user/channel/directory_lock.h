// The channel directory's lock: held while a program creates its socket and while anyone removes
// the socket of a program that has gone, so that no one removes a socket being made.
#pragma once

#include <string>

#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {

class DirectoryLock {
 public:
  // Takes the lock on `directory`/lock, creating the lock file (mode 0600) when missing, and
  // waits for it. Locked() tells whether that worked; `error` says why not.
  DirectoryLock(const std::string& directory, std::string* error);
  bool Locked() const { return file_.Valid(); }

 private:
  UniqueFd file_;  // closing it releases the lock
};

}  // namespace qorwin::channel
