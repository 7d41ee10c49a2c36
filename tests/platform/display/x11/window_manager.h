// A real window manager from the distribution (openbox, else xfwm4, or one named: openbox,
// icewm with its panel along the bottom) on a test's private X server, started once the server
// runs and stopped again afterwards.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

namespace qorwin_test {

class WindowManager {
 public:
  WindowManager() = default;
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  ~WindowManager() { Stop(); }

  // The window manager `name` when it is installed; without a name the first of those the
  // tests know (openbox, xfwm4) that is. Empty when there is none.
  static std::string Binary(const std::string& name = {}) {
    if (!name.empty()) return OnPath(name.c_str());
    for (const char* known : {"openbox", "xfwm4"}) {
      const std::string found = OnPath(known);
      if (!found.empty()) return found;
    }
    return {};
  }

  // Starts the window manager (`name`, or the first known one) on `display` (whose connection
  // `peer` is the test's own) and waits until it has taken the screen. False, with the reason
  // in `error`, when it does not.
  bool Start(const std::string& display, Display* peer, std::string* error,
             const std::string& name = {}) {
    binary_ = Binary(name);
    if (binary_.empty()) {
      *error = "no window manager " + name + " on PATH";
      return false;
    }
    char pattern[] = "/tmp/qorwin-wm-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      *error = "no home for the window manager";
      return false;
    }
    home_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      // Its own settings and caches, never the user's.
      setenv("HOME", home_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
      setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
      unsetenv("SESSION_MANAGER");
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
      if (binary_.ends_with("openbox")) {
        execl(binary_.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
      } else if (binary_.ends_with("icewm")) {
        execl(binary_.c_str(), "icewm", static_cast<char*>(nullptr));
      } else {
        execl(binary_.c_str(), "xfwm4", "--compositor=off", "--sm-client-disable",
              static_cast<char*>(nullptr));
      }
      _exit(127);
    }
    if (pid_ < 0) {
      *error = "fork failed";
      return false;
    }
    // The window manager is ready once it takes a window of the test's own into its care (puts
    // a frame around it). The rounds are a guard against one that never comes up, not a
    // measure of anything.
    const ::Window root = DefaultRootWindow(peer);
    const ::Window probe = XCreateSimpleWindow(peer, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(peer, probe);
    bool ready = false;
    for (int round = 0; round < 800 && !ready; ++round) {
      XSync(peer, False);
      ::Window rootSeen = 0;
      ::Window parent = 0;
      ::Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(peer, probe, &rootSeen, &parent, &children, &count) != 0) {
        if (children != nullptr) XFree(children);
        ready = parent != root;
      }
      int status = 0;
      if (!ready && waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        XDestroyWindow(peer, probe);
        *error = binary_ + " ended at once";
        return false;
      }
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    XDestroyWindow(peer, probe);
    XSync(peer, False);
    if (!ready) *error = binary_ + " did not take the screen";
    return ready;
  }

  // The window manager's name ("openbox").
  std::string Name() const { return std::filesystem::path(binary_).filename().string(); }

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

  // The executable `name` on PATH, or empty.
  static std::string OnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
      if (directory.empty()) continue;
      const std::filesystem::path candidate = std::filesystem::path(directory) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return {};
  }

 private:
  std::string binary_;
  std::filesystem::path home_;
  pid_t pid_ = -1;
};

}  // namespace qorwin_test
