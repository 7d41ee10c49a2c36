/*
 * Opens the inputs that qz reads as streams, moves bytes to standard output and checks what the
 * standard descriptors are connected to. Sizes and same-file tests hold for regular files only,
 * while pipes get a larger buffer. A broken pipe on output goes to EndOnBrokenPipe instead of a
 * message. HoldClosedStandardStreams has to run before other files are opened, and
 * FinishStandardOutput after the last printed line.
 */
#include "tools/qz/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "tools/qz/descriptor_io.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/report.h"

namespace qz {

namespace {

constexpr size_t kCopyBlock = 1 << 16;

}  // namespace

InputFile::~InputFile() {
  if (owned_) ::close(fd_);
}

bool InputFile::Open(const std::string& typed) {
  struct stat status {};
  if (typed == "-") {
    if (::isatty(STDIN_FILENO) == 1) {
      Fail("refusing to read a container from a terminal (redirect standard input)");
      return false;
    }
    fd_ = STDIN_FILENO;
    size_ = StandardInputSize();
    return true;
  }
  // Never waits for a writer: a FIFO is refused below.
  fd_ = ::open(typed.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    Fail(typed + ": " + std::strerror(errno));
    return false;
  }
  // Set before the checks, so that the destructor closes a file they refuse; descriptor 0 is never
  // owned and stays open.
  owned_ = true;
  if (::fstat(fd_, &status) != 0) {
    Fail(typed + ": " + std::strerror(errno));
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    Fail(typed + ": is a directory \u2014 -r takes the containers in it");
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    Fail(typed + ": not a regular file (give a pipe as standard input, '-')");
    return false;
  }
  // O_NONBLOCK served only the open; it alone is cleared, the other flags being kept.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = static_cast<uint64_t>(status.st_size);
  return true;
}

bool WriteToStandardOutput(const uint8_t* data, size_t length) {
  if (WriteFully(STDOUT_FILENO, data, length)) return true;
  // The reader is gone: qz ends quietly, as SIGPIPE would end it.
  if (errno == EPIPE) EndOnBrokenPipe();
  return false;
}

bool CopyToStandardOutput(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Fail(std::string("the container built for standard output cannot be read: ") +
         std::strerror(errno));
    return false;
  }
  std::vector<uint8_t> block(kCopyBlock);
  // Reported failures leave the loop instead of returning, so that fd is still closed.
  bool copied = true;
  for (;;) {
    const ssize_t got = ReadFully(fd, block.data(), block.size());
    if (got < 0) {
      Fail(std::string("the container built for standard output cannot be read: ") +
           std::strerror(errno));
      copied = false;
      break;
    }
    if (got == 0) break;
    if (!WriteFully(STDOUT_FILENO, block.data(), static_cast<size_t>(got))) {
      if (errno == EPIPE) EndOnBrokenPipe();
      Fail(std::string("stdout: write error: ") + std::strerror(errno));
      copied = false;
      break;
    }
  }
  ::close(fd);
  return copied;
}

std::optional<uint64_t> StandardInputSize() {
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // Redirected from a file, perhaps at some offset: what is left of it.
  const off_t at = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
  // With 1000 bytes and the position at 400, 600 are left; a position past the end would make the
  // difference negative and, unsigned, huge.
  if (at < 0 || at > status.st_size) return std::nullopt;
  return static_cast<uint64_t>(status.st_size - at);
}

bool StandardInputIs(const std::string& path) {
  struct stat input {};
  struct stat named {};
  if (::fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return false;
  if (::stat(path.c_str(), &named) != 0) return false;
  // Device and inode together identify a file, so a hard link or another spelling of the path
  // matches too.
  return input.st_dev == named.st_dev && input.st_ino == named.st_ino;
}

bool StandardInputIsStandardOutput() {
  struct stat input {};
  struct stat output {};
  // Only the input is tested for being regular: an equal device and inode then make the output the
  // same regular file, while a terminal on both gives false.
  if (::fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return false;
  if (::fstat(STDOUT_FILENO, &output) != 0) return false;
  return input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

void WidenStandardPipes() {
  constexpr int kPipeSize = 1 << 20;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) continue;
    // Above /proc/sys/fs/pipe-max-size a user may not go: the pipe then stays as it was.
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    // Only enlarges, from 65536 to 1048576 for instance; a refusal costs speed alone, so the
    // result is ignored.
    if (size >= 0 && size < kPipeSize) ::fcntl(fd, F_SETPIPE_SZ, kPipeSize);
  }
}

bool OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int standIn = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (standIn < 0 || standIn == fd) continue;
    ::dup2(standIn, fd);
    ::close(standIn);
  }
}

bool FinishStandardOutput() {
  std::cout.flush();
  // Cleared so that the saved value comes from this fflush; an earlier failure that only the
  // stream states remember is reported without a reason.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && std::ferror(stdout) == 0 && !std::cout.fail()) return true;
  if (error == EPIPE) EndOnBrokenPipe();
  Fail(std::string("stdout: write error") +
       (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return false;
}

}  // namespace qz
