// A real window manager from the distribution (openbox, else xfwm4, or one named: openbox,
// icewm with its panel along the bottom, fluxbox with its toolbar along the bottom) on a test's
// private X server, started once the server runs and stopped again afterwards.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/display/x11/desktop_program.h"
#include "tests/support/program_on_path.h"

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
    if (!name.empty()) return test_support::ProgramOnPath(name);
    for (const char* known : {"openbox", "xfwm4"}) {
      const std::string found = test_support::ProgramOnPath(known);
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
    std::vector<std::string> arguments;
    std::vector<DesktopProgram::HomeFile> homeFiles;
    int stopSignal = SIGTERM;
    if (binary_.ends_with("openbox")) {
      arguments = {"openbox", "--sm-disable"};
    } else if (binary_.ends_with("icewm")) {
      arguments = {"icewm"};
    } else if (binary_.ends_with("fluxbox")) {
      arguments = {"fluxbox"};
      // Its default style has it set a wallpaper with a helper that, without any program to
      // draw one, puts a window of its own on the screen to say so: the root is left alone.
      homeFiles = {{".fluxbox/overlay", "background: unset\n"}};
      // Its handler of SIGTERM calls into Xlib, and hangs when the signal comes while fluxbox is
      // inside Xlib itself.
      stopSignal = SIGKILL;
    } else {
      arguments = {"xfwm4", "--compositor=off", "--sm-client-disable"};
    }
    if (!program_.Start(display, binary_, arguments, error, homeFiles, stopSignal)) return false;
    // The window manager is ready once it takes a window of the test's own into its care (puts
    // a frame around it).
    const ::Window root = DefaultRootWindow(peer);
    const ::Window probe = XCreateSimpleWindow(peer, root, 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(peer, probe);
    const bool ready = program_.WaitUntil(
        [&] {
          XSync(peer, False);
          ::Window rootSeen = 0;
          ::Window parent = 0;
          ::Window* children = nullptr;
          unsigned count = 0;
          if (XQueryTree(peer, probe, &rootSeen, &parent, &children, &count) == 0) return false;
          if (children != nullptr) XFree(children);
          return parent != root;
        },
        "take the screen", error);
    XDestroyWindow(peer, probe);
    XSync(peer, False);
    return ready;
  }

  // The window manager's name ("openbox").
  std::string Name() const { return std::filesystem::path(binary_).filename().string(); }

  void Stop() { program_.Stop(); }

 private:
  std::string binary_;
  DesktopProgram program_;
};

}  // namespace qorwin_test
