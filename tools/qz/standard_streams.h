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

// Copies standard input into a new file at the host path `hostPath`; false after saying why.
bool CopyStandardInputTo(const std::string& hostPath);

// Whether standard output is a terminal.
bool OutputIsTerminal();

}  // namespace qz
