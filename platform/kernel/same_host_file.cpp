// Whether two DOS paths lead to one file on the host.
#include <string>

#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

// Turns each path into a host path and compares file identity, not spelling, so two hard links
// match; a path that fails either step gives false, even against itself.
bool IsSameHostFile(LPCSTR first, LPCSTR second) {
  std::string firstHost;
  std::string secondHost;
  if (!DosPathToHost(first, &firstHost)) return false;
  if (!DosPathToHost(second, &secondHost)) return false;
  const host::Result<struct stat> firstStatus = host::PathStatus(firstHost, true);
  if (!firstStatus.ok()) return false;
  const host::Result<struct stat> secondStatus = host::PathStatus(secondHost, true);
  if (!secondStatus.ok()) return false;
  // Inode numbers are unique only within one device, so both must agree.
  return firstStatus.value.st_dev == secondStatus.value.st_dev &&
         firstStatus.value.st_ino == secondStatus.value.st_ino;
}

}  // namespace qorwin
