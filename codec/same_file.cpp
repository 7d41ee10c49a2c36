/*
 * Resolves both DOS paths to host paths and lets the file system compare them.
 */
#include "codec/same_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/kernel.h"

namespace tarvolk {

bool IsSameFile(const char* first, const char* second) {
  std::string firstHost;
  std::string secondHost;
  if (!qorwin::DosPathToHost(first, &firstHost)) return false;
  if (!qorwin::DosPathToHost(second, &secondHost)) return false;
  std::error_code error;
  const bool same = std::filesystem::equivalent(firstHost, secondHost, error);
  // An error in the comparison counts as different files.
  return !error && same;
}

}  // namespace tarvolk
