// A private X server for one test: Xvfb on the first free display, found by -displayfd, and
// stopped again afterwards.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "tests/support/child_program.h"
#include "tests/support/program_on_path.h"

namespace qorwin_test {

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  // The Xvfb executable on PATH, or empty when there is none.
  static std::string Binary() { return test_support::ProgramOnPath("Xvfb"); }

  // Starts the server with one screen of `geometry` ("800x600x24"). False, with the reason in
  // `error`, when it does not come up.
  bool Start(const std::string& geometry, std::string* error) {
    const std::string binary = Binary();
    if (binary.empty()) {
      *error = "no Xvfb on PATH";
      return false;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
      *error = "no pipe";
      return false;
    }
    // The server writes its display number to the descriptor it is given once it takes
    // clients.
    const bool started = server_.Start(binary,
                                       {"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten",
                                        "tcp", "-screen", "0", geometry},
                                       {}, ready[1]);
    close(ready[1]);
    if (!started) {
      close(ready[0]);
      *error = "fork failed";
      return false;
    }
    std::string number;
    for (;;) {
      // A guard against a server that neither starts nor fails, not a measure of anything.
      pollfd watched{ready[0], POLLIN, 0};
      if (poll(&watched, 1, 60000) <= 0) break;
      char c = 0;
      if (read(ready[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(ready[0]);
    if (number.empty()) {
      *error = "Xvfb did not report a display";
      Stop();
      return false;
    }
    name_ = ":" + number;
    return true;
  }

  // The DISPLAY value of the server (":3").
  const std::string& Name() const { return name_; }

  void Stop() { server_.Stop(); }

 private:
  test_support::ChildProgram server_;
  std::string name_;
};

}  // namespace qorwin_test
