/*
 * Asks the kernel through SO_PEERCRED which user is behind a connected Unix socket; a failed or
 * short answer leaves `uid` untouched and counts as not this user.
 */
#include "platform/user/channel/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace qorwin::channel {

bool PeerUserId(int fd, uid_t* uid) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  if (length != sizeof credentials) return false;
  *uid = credentials.uid;
  return true;
}

bool PeerIsThisUser(int fd) {
  uid_t uid;
  return PeerUserId(fd, &uid) && uid == ::geteuid();
}

}  // namespace qorwin::channel
