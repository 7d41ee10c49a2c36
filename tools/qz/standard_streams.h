// Standard input and output as qz uses them for containers and restored bytes, and container
// files opened to be read as streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qz {

// A container to read front to back: standard input, or a regular file named by its host path.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `typed` ("-" for standard input). False after saying why not: missing, unreadable,
  // a directory, or a FIFO or device named by path (those are read through "-"), or a terminal
  // as standard input.
  bool Open(const std::string& typed);
  int fd() const { return fd_; }
  // The size of a regular file (standard input too, when it is redirected from one).
  std::optional<uint64_t> size() const { return size_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::optional<uint64_t> size_;
};

// Writes all `length` bytes at `data` to standard output; false after a write error (errno
// set). A closed pipe (EPIPE) ends qz at once (EndOnBrokenPipe).
bool WriteToStandardOutput(const uint8_t* data, size_t length);

// Copies the file at the host path `hostPath` to standard output; false after saying why not.
// A closed pipe (EPIPE) ends qz at once (EndOnBrokenPipe).
bool CopyToStandardOutput(const std::string& hostPath);

// The bytes left to read of standard input when it is redirected from a regular file (from
// where it stands, which need not be its start); nothing for a pipe, a terminal or a device.
std::optional<uint64_t> StandardInputSize();

// Whether standard input is redirected from the very file that the host path `path` names
// (symbolic links followed): a destination that is it must not be written while it is read.
bool StandardInputIs(const std::string& path);

// Whether standard input and standard output are one regular file.
bool StandardInputIsStandardOutput();

// Widens standard input and standard output, where they are pipes, to hold 1 MiB (or as much
// as the system lets this user give a pipe), so that pieces of 64 KiB pass through them with
// fewer waits on the programs on the other side. Harmless for anything else.
void WidenStandardPipes();

// Whether standard output is a terminal.
bool OutputIsTerminal();

// Gives each of standard input, output and error that qz was started without (closed, as the
// shell's >&- leaves it) a stand-in on /dev/null opened the other way round: no file that qz
// opens later takes its number and receives the container or the lines meant for the stream,
// and a read or write on it still fails as on a closed stream (EBADF). Call first of all.
void HoldClosedStandardStreams();

// Flushes what qz printed on standard output (the lines of test, the listing, the usage).
// False after saying that some of it could not be written (a full disk, a closed stream): a
// listing that never arrived is no success. A closed pipe (EPIPE) ends qz at once.
bool FinishStandardOutput();

}  // namespace qz
