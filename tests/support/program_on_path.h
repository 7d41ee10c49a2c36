// A program of the distribution's that a test needs (an X server, a window manager, a tool),
// found along PATH as a shell would find it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace test_support {

// The executable `name` in the first directory of PATH (/usr/bin:/bin when PATH is unset) that
// holds one; empty when none does.
inline std::string ProgramOnPath(const std::string& name) {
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

}  // namespace test_support
