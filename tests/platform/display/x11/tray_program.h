// A panel's notification area from the distribution (trayer) on a test's private X server,
// started once the server runs and stopped again afterwards.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "tests/platform/display/x11/desktop_program.h"
#include "tests/support/program_on_path.h"

namespace qorwin_test {

class TrayProgram {
 public:
  TrayProgram() = default;
  TrayProgram(const TrayProgram&) = delete;
  TrayProgram& operator=(const TrayProgram&) = delete;
  ~TrayProgram() { Stop(); }

  static std::string Binary() { return test_support::ProgramOnPath("trayer"); }

  // Starts trayer along the bottom of `display` (whose connection `peer` is the test's own) and
  // waits until it owns the screen's tray selection. False, with the reason in `error`, when it
  // does not.
  bool Start(const std::string& display, Display* peer, std::string* error) {
    const std::string binary = Binary();
    if (binary.empty()) {
      *error = "no trayer on PATH";
      return false;
    }
    if (!program_.Start(display, binary,
                        {"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                         "--height", "32"},
                        error)) {
      return false;
    }
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(peer));
    const Atom selection = XInternAtom(peer, name.c_str(), False);
    return program_.WaitUntil([&] { return XGetSelectionOwner(peer, selection) != 0; },
                              "take the tray", error);
  }

  void Stop() { program_.Stop(); }

 private:
  DesktopProgram program_;
};

}  // namespace qorwin_test
