// A panel's notification area from the distribution (trayer) on a test's private X server,
// started once the server runs and stopped again afterwards.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/display/x11/window_manager.h"

namespace qorwin_test {

class TrayProgram {
 public:
  TrayProgram() = default;
  TrayProgram(const TrayProgram&) = delete;
  TrayProgram& operator=(const TrayProgram&) = delete;
  ~TrayProgram() { Stop(); }

  static std::string Binary() { return WindowManager::OnPath("trayer"); }

  // Starts trayer along the bottom of `display` (whose connection `peer` is the test's own) and
  // waits until it owns the screen's tray selection. False, with the reason in `error`, when it
  // does not.
  bool Start(const std::string& display, Display* peer, std::string* error) {
    const std::string binary = Binary();
    if (binary.empty()) {
      *error = "no trayer on PATH";
      return false;
    }
    char pattern[] = "/tmp/qorwin-tray-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      *error = "no home for the tray";
      return false;
    }
    home_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("HOME", home_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      execl(binary.c_str(), "trayer", "--edge", "bottom", "--align", "right", "--widthtype",
            "request", "--height", "32", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) {
      *error = "fork failed";
      return false;
    }
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(peer));
    const Atom selection = XInternAtom(peer, name.c_str(), False);
    // The rounds are a guard against a tray that never comes up, not a measure of anything.
    for (int round = 0; round < 800; ++round) {
      if (XGetSelectionOwner(peer, selection) != 0) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *error = "trayer ended at once";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    *error = "trayer did not take the tray";
    return false;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (!home_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(home_, ignored);
      home_.clear();
    }
  }

 private:
  std::filesystem::path home_;
  pid_t pid_ = -1;
};

}  // namespace qorwin_test
