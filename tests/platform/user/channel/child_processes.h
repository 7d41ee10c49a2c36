// Child processes of the channel's tests: a program that reports one line once it is up and
// then goes on serving, a peer that speaks as another user, and the wait for a child's end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/user/channel/frame.h"
#include "tests/platform/user/channel/channel_test_support.h"

namespace qorwin::channel::testing {

// Forks a child that runs `child` with the write end of a pipe, on which it reports one line
// (see ReportLine) before it goes on; when `child` returns, the child ends with status 0. Gives
// the child's pid, and in `line` what it reported (empty when it ended without a word). Must be
// called while the test has no other threads.
inline pid_t ForkWithReport(const std::function<void(int report)>& child, std::string* line) {
  int report[2];
  EXPECT_EQ(::pipe2(report, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    child(report[1]);
    ::_exit(0);
  }
  ::close(report[1]);
  char byte;
  while (::read(report[0], &byte, 1) == 1 && byte != '\n') line->push_back(byte);
  ::close(report[0]);
  return pid;
}

// Writes `line` and its '\n' to `report`, in the child of ForkWithReport; the child ends with
// status 121 when it cannot.
inline void ReportLine(int report, const std::string& line) {
  const std::string text = line + "\n";
  if (::write(report, text.data(), text.size()) < 0) ::_exit(121);
}

// Waits for the child `pid` to end; gives its exit status, 1000 + the signal that ended it, or
// -1 when it is no child of the test.
inline int WaitForExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Sends `frame` to the socket at `socketPath` from a child that has first become `user` (its
// uid and gid alike), and gives the status byte of the reply the child gets; else the child's
// own status: 120 when it cannot become the user, 121 when it cannot connect, 122 when no whole
// reply comes. The child makes plain system calls only, so the test may have other threads.
inline int ReplyStatusAsUser(uid_t user, const std::string& socketPath, const Bytes& frame) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(120);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::_exit(121);
    }
    ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL);
    uint8_t reply[kReplySize];
    size_t have = 0;
    while (have < kReplySize) {
      const ssize_t received = ::recv(socket, reply + have, kReplySize - have, 0);
      if (received <= 0) ::_exit(122);
      have += static_cast<size_t>(received);
    }
    ::_exit(reply[kHeaderSize]);  // the reply's status
  }
  return WaitForExit(pid);
}

}  // namespace qorwin::channel::testing
