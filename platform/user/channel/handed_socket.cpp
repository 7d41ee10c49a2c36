#include "platform/user/channel/handed_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace qorwin::channel {
namespace {

// A variable's value as a plain decimal number (digits only, no sign, no blanks), or nothing.
std::optional<long> DecimalVariable(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || text[0] == '\0') return std::nullopt;
  long value = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return std::nullopt;
    if (value > 100000000) return std::nullopt;  // no process id or descriptor count is that big
    value = value * 10 + (*digit - '0');
  }
  return value;
}

void ForgetHandedVariables() {
  ::unsetenv("LISTEN_PID");
  ::unsetenv("LISTEN_FDS");
  ::unsetenv("LISTEN_FDNAMES");
}

int SocketOption(int fd, int option) {
  int value = -1;
  socklen_t length = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, option, &value, &length) != 0) return -1;
  return value;
}

// What is wrong with `fd` as the program's listener, or empty when nothing is.
std::string ListenerFault(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return "descriptor " + std::to_string(fd) + " is not open";
  if (!S_ISSOCK(info.st_mode)) return "descriptor " + std::to_string(fd) + " is no socket";
  if (SocketOption(fd, SO_DOMAIN) != AF_UNIX) return "the socket is no Unix socket";
  if (SocketOption(fd, SO_TYPE) != SOCK_STREAM) return "the socket is no stream socket";
  if (SocketOption(fd, SO_ACCEPTCONN) != 1) return "the socket does not listen";
  return "";
}

// The file the socket is bound to; empty for an abstract or unnamed one.
std::string BoundPath(int fd) {
  sockaddr_un address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return "";
  if (length <= offsetof(sockaddr_un, sun_path) || address.sun_path[0] == '\0') return "";
  const size_t room = length - offsetof(sockaddr_un, sun_path);
  return std::string(address.sun_path, strnlen(address.sun_path, room));
}

}  // namespace

HandedSocket TakeHandedListener(UniqueFd* socket, std::string* path, std::string* error) {
  const std::optional<long> pid = DecimalVariable("LISTEN_PID");
  const std::optional<long> count = DecimalVariable("LISTEN_FDS");
  const bool present = std::getenv("LISTEN_PID") != nullptr || std::getenv("LISTEN_FDS") != nullptr;
  if (present) ForgetHandedVariables();
  // Variables left by a parent for itself are not this process's to take.
  if (!pid || *pid != static_cast<long>(::getpid()) || !count || *count == 0) {
    return HandedSocket::None;
  }
  if (*count != 1) {
    *error = std::to_string(*count) + " sockets were handed to the program; it serves one";
    return HandedSocket::Unusable;
  }
  const int fd = kFirstHandedDescriptor;
  const std::string fault = ListenerFault(fd);
  if (!fault.empty()) {
    *error = "the socket handed to the program cannot be served: " + fault;
    return HandedSocket::Unusable;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
      ::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
    *error = std::string("the socket handed to the program cannot be set up: ") +
             std::strerror(errno);
    return HandedSocket::Unusable;
  }
  socket->Reset(fd);
  *path = BoundPath(fd);
  return HandedSocket::Taken;
}

}  // namespace qorwin::channel
