// A program of a desktop (a window manager, a panel) on a test's private X server: a child of
// the test with a fresh home of its own, so that it reads and writes its settings and caches
// there and never in the user's, outside any session manager; the home goes when it stops.
#pragma once

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/child_program.h"

namespace qorwin_test {

class DesktopProgram {
 public:
  DesktopProgram() = default;
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;
  ~DesktopProgram() { Stop(); }

  // A file put into the program's fresh home before it starts: its path there and its text.
  using HomeFile = std::pair<std::string, std::string>;

  // Starts `binary` with `arguments` (its own name first) on the X server `display`, with
  // `homeFiles` in its home; Stop ends it with `stopSignal`. False, with the reason in `error`,
  // when it cannot be started.
  bool Start(const std::string& display, const std::string& binary,
             const std::vector<std::string>& arguments, std::string* error,
             const std::vector<HomeFile>& homeFiles = {}, int stopSignal = SIGTERM) {
    Stop();
    name_ = std::filesystem::path(binary).filename().string();
    stopSignal_ = stopSignal;
    std::string pattern = "/tmp/qorwin-" + name_ + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      *error = "no home for " + name_;
      return false;
    }
    home_ = pattern;
    for (const auto& [path, text] : homeFiles) {
      const std::filesystem::path file = home_ / path;
      std::error_code made;
      std::filesystem::create_directories(file.parent_path(), made);
      std::ofstream out(file);
      out << text;
      if (made || !out.flush()) {
        *error = "cannot write " + file.string();
        return false;
      }
    }
    if (!child_.Start(binary, arguments,
                      {{"DISPLAY", display},
                       {"HOME", home_.string()},
                       {"XDG_CONFIG_HOME", (home_ / "config").string()},
                       {"XDG_CACHE_HOME", (home_ / "cache").string()},
                       {"SESSION_MANAGER", std::nullopt}})) {
      *error = "fork failed";
      return false;
    }
    return true;
  }

  // Waits, looking again every 25 ms, until `ready` holds. False, with the reason in `error`
  // ("openbox ended at once", or "openbox did not " and `what`), when the program ends first or
  // `ready` does not come to hold in 20 s (the rounds are a guard against a program that never
  // comes up, not a measure of anything).
  bool WaitUntil(const std::function<bool()>& ready, const std::string& what, std::string* error) {
    for (int round = 0; round < 800; ++round) {
      if (ready()) return true;
      if (child_.Ended()) {
        *error = name_ + " ended at once";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    *error = name_ + " did not " + what;
    return false;
  }

  // Ends the program (the signal Start was given, then the wait for it) and removes its home.
  void Stop() {
    child_.Stop(stopSignal_);
    if (!home_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(home_, ignored);
      home_.clear();
    }
  }

 private:
  test_support::ChildProgram child_;
  std::string name_;  // of the program's file ("openbox")
  int stopSignal_ = SIGTERM;
  std::filesystem::path home_;
};

}  // namespace qorwin_test
