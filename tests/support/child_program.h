// A program that a test runs beside itself as a child process (an X server, a window manager,
// a panel): started with its output thrown away, asked to end with SIGTERM and waited for when
// the test is done with it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class ChildProgram {
 public:
  // A variable of the child's environment: set to its value, or removed when it has none.
  using Setting = std::pair<std::string, std::optional<std::string>>;

  ChildProgram() = default;
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;
  ~ChildProgram() { Stop(); }

  // Starts `binary` with `arguments` (its own name first, as it sees it in argv[0]) in a child
  // whose standard output and error go to /dev/null and whose environment is the test's with
  // `settings` applied. The descriptor `inherited`, unless -1, stays open in the child across
  // the exec. False when no child could be made; a program that cannot be run ends at once
  // with status 127 (see Ended).
  bool Start(const std::string& binary, const std::vector<std::string>& arguments,
             const std::vector<Setting>& settings = {}, int inherited = -1) {
    Stop();
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      for (const auto& [name, value] : settings) {
        if (value) {
          setenv(name.c_str(), value->c_str(), 1);
        } else {
          unsetenv(name.c_str());
        }
      }
      if (inherited >= 0) fcntl(inherited, F_SETFD, 0);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    return pid_ > 0;
  }

  // Whether the child has ended by itself; it is then reaped, and Stop has nothing left to do.
  bool Ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    return true;
  }

  // Asks the child to end with `signal` (SIGTERM unless told) and waits until it has; nothing
  // when none runs.
  void Stop(int signal = SIGTERM) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace test_support
