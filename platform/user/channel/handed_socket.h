// A listening socket handed to the program by the session's service manager, which made the
// socket and starts the program at the first connection to it (started on demand): the
// descriptors from 3 on, their count in LISTEN_FDS, meant for the process whose id is LISTEN_PID.
#pragma once

#include <string>

#include "platform/user/channel/unique_fd.h"

namespace qorwin::channel {

// The first descriptor a service manager hands over.
constexpr int kFirstHandedDescriptor = 3;

enum class HandedSocket {
  None,      // nothing was handed to this process (no LISTEN_PID, another process's, no socket)
  Taken,     // the handed socket is the program's listener now
  Unusable,  // something was handed, but not one listening Unix stream socket
};

// Takes the listening socket that the service manager handed to this process, if it did. On
// Taken, `socket` holds it, made non-blocking and closed on exec, and `path` its file (empty for
// a socket without one). On Unusable, `error` says what was handed instead (more than one
// descriptor, no socket, another kind of socket, one that does not listen) and nothing was taken.
// LISTEN_PID, LISTEN_FDS and LISTEN_FDNAMES leave the environment in every case, so that no
// program started from this one takes them for its own.
HandedSocket TakeHandedListener(UniqueFd* socket, std::string* path, std::string* error);

}  // namespace qorwin::channel
