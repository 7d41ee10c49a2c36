#include "tools/qz/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"

namespace qz {

namespace {

// A file made with a name inside a scratch directory, which an ending removes with what is in
// it, and unlinked at once: for a file system that makes no file without a name.
int OpenUnlinkedIn(const std::string& directory) {
  std::string pattern = directory + "/.qz-XXXXXX";
  if (!MakeScratchDirectory(&pattern)) return -1;
  const std::string name = pattern + "/scratch";
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const int error = errno;
  RemoveScratchDirectory(pattern);
  errno = error;
  return fd;
}

}  // namespace

int OpenScratchFile(std::string* where) {
  const char* temporary = std::getenv("TMPDIR");
  const std::string place = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
  int fd = ::open(place.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  // EOPNOTSUPP, EISDIR (an older kernel) or EINVAL: this file system makes no nameless file.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    fd = OpenUnlinkedIn(place);
  }
  if (fd < 0) {
    Fail("no scratch file can be made in " + place + " (" + std::strerror(errno) +
         ") \u2014 set TMPDIR to a directory that may be written, or write to a file (-o FILE, "
         "or > FILE)");
    return -1;
  }
  *where = place;
  return fd;
}

}  // namespace qz
