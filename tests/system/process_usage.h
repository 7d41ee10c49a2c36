// What /proc tells of a running process's use of the machine: its memory and its open
// descriptors.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tarvolk::system_test {

// The memory field `field` ("VmRSS", "VmHWM") of the process's status, in kilobytes; -1 when
// unknown.
inline long StatusKilobytes(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string prefix = field + ":";
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// The process's resident memory now, in kilobytes; -1 when unknown.
inline long ResidentKilobytes(pid_t pid) { return StatusKilobytes(pid, "VmRSS"); }

// The high-water mark of the process's resident memory, in kilobytes; -1 when unknown.
inline long PeakResidentKilobytes(pid_t pid) { return StatusKilobytes(pid, "VmHWM"); }

// How many descriptors the process has open now; 0 when that cannot be read.
inline int OpenDescriptors(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++count;
  }
  return count;
}

}  // namespace tarvolk::system_test
