// The sockets of the channel directory, as both the server and the sender see them: one socket
// "<pid>.sock" (or "<pid>-N.sock") per running program.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>
#include <vector>

namespace qorwin::channel {

// Fills `address` and `length` for the socket at `path`. Gives false with a message in `error`
// when the path is empty or does not fit a socket address.
bool MakeSocketAddress(const std::string& path, sockaddr_un* address, socklen_t* length,
                       std::string* error);

enum class Probe {
  Listening,  // a program accepts connections there (or its queue is full)
  Stale,      // a socket that nobody listens on: its program has gone
  Missing,    // nothing there
  Failed,     // something else went wrong (no access, not a socket ...)
};

// Whether a program listens on the socket at `path`, found by a connection attempt that never
// waits. A successful attempt is closed at once.
Probe ProbeSocket(const std::string& path);

// The paths of the sockets in `directory` (names ending in ".sock"), newest first.
std::vector<std::string> ListSockets(const std::string& directory);

// Removes every socket in `directory` that nobody listens on. The caller holds the directory's
// lock (DirectoryLock).
void RemoveStaleSocketsLocked(const std::string& directory);

// Removes the socket at `path` in `directory` when, looked at again under the directory's lock,
// nobody listens on it.
void RemoveIfStale(const std::string& directory, const std::string& path);

}  // namespace qorwin::channel
