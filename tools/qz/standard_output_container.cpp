/*
 * Sends a container to standard output although its header is known only after its chunks. Begin
 * looks at descriptor 1 and sets way_, which the later calls follow: in place, chunks go straight
 * out and Finish rewrites the header at start_; otherwise they collect in the scratch file, and
 * Finish writes the header and copies that file after it. The order is Begin, then Append for the
 * chunks, then Finish, with Abandon for a pack that fails in between.
 */
#include "tools/qz/standard_output_container.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/qz/descriptor_io.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"
#include "tools/qz/scratch_file.h"
#include "tools/qz/standard_streams.h"

namespace qz {

namespace {

constexpr size_t kCopyBlock = 1 << 16;

// Says `line` and gives false.
bool Failed(const std::string& line) {
  Fail(line);
  return false;
}

bool StandardOutputWriteFailed() { return Failed(std::string("stdout: write error: ") + std::strerror(errno)); }

// Whether standard output is a regular file that a write may reach anywhere in, and where in
// it the container would begin.
bool WritableInPlace(off_t* start) {
  struct stat status {};
  if (::fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  // A file opened for appending takes every write at its end, the header's second too.
  if (flags < 0 || (flags & O_APPEND) != 0) return false;
  // Need not be 0: after a command that wrote 3 bytes to the same redirection, the container
  // begins at 3 and its header is rewritten there.
  const off_t at = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  if (at < 0) return false;
  *start = at;
  return true;
}

}  // namespace

StandardOutputContainer::~StandardOutputContainer() {
  if (scratch_ >= 0) ::close(scratch_);
}

bool StandardOutputContainer::Begin(const uint8_t firstHeader[tarvolk::kContainerHeaderSize]) {
  if (WritableInPlace(&start_)) {
    way_ = Way::kInPlace;
    // Set before the write, so that Abandon also cuts off a header that was written only in part.
    begun_ = true;
    if (!WriteToStandardOutput(firstHeader, tarvolk::kContainerHeaderSize)) {
      // Reported before Abandon, whose own system calls may change errno.
      StandardOutputWriteFailed();
      Abandon();
      return false;
    }
    return true;
  }
  way_ = Way::kScratch;
  scratch_ = OpenScratchFile(&where_);
  return scratch_ >= 0;
}

bool StandardOutputContainer::Append(const uint8_t* data, size_t length) {
  if (way_ == Way::kInPlace) {
    if (WriteToStandardOutput(data, length)) return true;
    StandardOutputWriteFailed();
    return false;
  }
  if (WriteFully(scratch_, data, length)) return true;
  return Failed("stdout: the scratch file in " + where_ + " cannot be written (" +
                std::strerror(errno) +
                "): a container for a pipe waits there until its header can be written \u2014 "
                "free some space there, set TMPDIR to another directory, or write to a file "
                "(-o FILE, or > FILE)");
}

bool StandardOutputContainer::Finish(const uint8_t header[tarvolk::kContainerHeaderSize]) {
  if (way_ == Way::kInPlace) {
    if (WriteFullyAt(STDOUT_FILENO, header, tarvolk::kContainerHeaderSize, start_)) return true;
    StandardOutputWriteFailed();
    Abandon();
    return false;
  }
  // From here on a failure cannot be undone, since Abandon does nothing for a scratch container.
  if (!WriteToStandardOutput(header, tarvolk::kContainerHeaderSize)) {
    return StandardOutputWriteFailed();
  }
  return CopyScratchToStandardOutput();
}

bool StandardOutputContainer::CopyScratchToStandardOutput() {
  off_t offset = 0;
  const off_t end = ::lseek(scratch_, 0, SEEK_END);
  if (end < 0) {
    return Failed(std::string("stdout: the scratch file cannot be read: ") + std::strerror(errno));
  }
  // The kernel copies from the file to the pipe itself where it can.
  while (offset < end) {
    // The kernel advances offset by what it sent, so a partial send simply goes round again for
    // the rest.
    const ssize_t sent = ::sendfile(STDOUT_FILENO, scratch_, &offset, static_cast<size_t>(end - offset));
    if (sent > 0) continue;
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno == EPIPE) EndOnBrokenPipe();
    // The pair of descriptors is refused (standard output opened for appending gives EINVAL): with
    // nothing copied yet, the loop below can start from 0.
    if (sent < 0 && (errno == EINVAL || errno == ENOSYS) && offset == 0) break;
    if (sent == 0) {
      return Failed("stdout: the scratch file ended before its chunks were copied");
    }
    return StandardOutputWriteFailed();
  }
  if (offset >= end) return true;
  // Where the kernel does not, block by block.
  std::vector<uint8_t> block(kCopyBlock);
  while (offset < end) {
    const ssize_t got = ::pread(scratch_, block.data(), block.size(), offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      return Failed(std::string("stdout: the scratch file cannot be read: ") +
                    (got < 0 ? std::strerror(errno) : "it ended early"));
    }
    if (!WriteToStandardOutput(block.data(), static_cast<size_t>(got))) {
      return StandardOutputWriteFailed();
    }
    offset += got;
  }
  return true;
}

void StandardOutputContainer::Abandon() {
  if (way_ != Way::kInPlace || !begun_) return;
  begun_ = false;
  // Truncating does not move the file position; without the seek, a later write through it would
  // leave a gap of zeros.
  if (::ftruncate(STDOUT_FILENO, start_) == 0) ::lseek(STDOUT_FILENO, start_, SEEK_SET);
}

}  // namespace qz
