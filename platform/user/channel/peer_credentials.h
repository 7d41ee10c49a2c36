// Who is at the other end of a connected channel socket.
#pragma once

#include <sys/types.h>

namespace qorwin::channel {

// The user id of the process at the other end of the connected Unix socket `fd`, as the kernel
// recorded it when the connection (for a server: its listen) was made. False when unknown.
bool PeerUserId(int fd, uid_t* uid);

// Whether the other end of `fd` runs as this process's effective user.
bool PeerIsThisUser(int fd);

}  // namespace qorwin::channel
