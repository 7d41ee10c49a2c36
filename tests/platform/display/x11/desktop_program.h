// A program of a desktop (a window manager, a panel) on a test's private X server: a child of
// the test with a fresh home of its own, so that it reads and writes its settings and caches
// there and never in the user's, outside any session manager; the home goes when it stops.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/child_program.h"

namespace qorwin_test {

class DesktopProgram {
 public:
  DesktopProgram() = default;
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;
  ~DesktopProgram() { Stop(); }

  // Starts `binary` with `arguments` (its own name first) on the X server `display`. False, with
  // the reason in `error`, when it cannot be started.
  bool Start(const std::string& display, const std::string& binary,
             const std::vector<std::string>& arguments, std::string* error) {
    Stop();
    const std::string name = std::filesystem::path(binary).filename().string();
    std::string pattern = "/tmp/qorwin-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      *error = "no home for " + name;
      return false;
    }
    home_ = pattern;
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

  enum class Readiness {
    kReady,     // `ready` came to hold
    kEnded,     // the program ended first
    kNotReady,  // neither, for as long as the test waits
  };

  // Waits, looking again every 25 ms, until `ready` holds or the program has ended. The rounds
  // (20 s in all) are a guard against a program that never comes up, not a measure of anything.
  Readiness WaitUntil(const std::function<bool()>& ready) {
    for (int round = 0; round < 800; ++round) {
      if (ready()) return Readiness::kReady;
      if (child_.Ended()) return Readiness::kEnded;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return Readiness::kNotReady;
  }

  // Ends the program (SIGTERM, then the wait for it) and removes its home.
  void Stop() {
    child_.Stop();
    if (!home_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(home_, ignored);
      home_.clear();
    }
  }

 private:
  test_support::ChildProgram child_;
  std::filesystem::path home_;
};

}  // namespace qorwin_test
