// A private X server for one test: Xvfb on the first free display, found by -displayfd, and
// stopped again afterwards.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace qorwin_test {

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  // The Xvfb executable on PATH, or empty when there is none.
  static std::string Binary() {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
      if (directory.empty()) continue;
      const std::filesystem::path candidate = std::filesystem::path(directory) / "Xvfb";
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
  }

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
    pid_ = fork();
    if (pid_ == 0) {
      // The server writes its display number to this descriptor once it takes clients.
      fcntl(ready[1], F_SETFD, 0);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      const std::string fd = std::to_string(ready[1]);
      execl(binary.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            geometry.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    if (pid_ < 0) {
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

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace qorwin_test
