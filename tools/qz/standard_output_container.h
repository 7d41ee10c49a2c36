// The container of a stream as it goes to standard output. Its header needs the totals and the
// check value, known only once the last piece has been read, and comes first in the file:
//
//   in place   standard output is a regular file that qz may write anywhere in (redirected
//              with '>', not '>>'): a first header with its totals at 0, the chunks after it,
//              then the header again over the first, as the compress writes a file; no copy
//   scratch    anything else (a pipe, a socket, a file opened for appending): the chunks wait
//              in a scratch file without a name (tools/qz/scratch_file.h) until the header has
//              been written, then follow it; nothing reaches standard output before the end
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/container_format.h"

namespace qz {

class StandardOutputContainer {
 public:
  enum class Way { kInPlace, kScratch };

  StandardOutputContainer() = default;
  ~StandardOutputContainer();
  StandardOutputContainer(const StandardOutputContainer&) = delete;
  StandardOutputContainer& operator=(const StandardOutputContainer&) = delete;

  // Chooses the way for standard output as it is, and for kInPlace writes `firstHeader` (the
  // header with its totals at 0, which every reader refuses) where the container begins. False
  // after a line that says why not.
  bool Begin(const uint8_t firstHeader[tarvolk::kContainerHeaderSize]);

  // Appends `length` bytes of the chunks. False after a line that says why not (the disk, or
  // the scratch file's, is full). A closed pipe ends qz (EndOnBrokenPipe).
  bool Append(const uint8_t* data, size_t length);

  // Puts the final `header` in front of the chunks: over the first header in place, or on
  // standard output followed by the chunks of the scratch file. False after a line that says
  // why not.
  bool Finish(const uint8_t header[tarvolk::kContainerHeaderSize]);

  // After a failure before Finish: a container begun in place is cut off again, so that
  // standard output holds nothing of it. Harmless otherwise.
  void Abandon();

  Way way() const { return way_; }

 private:
  bool CopyScratchToStandardOutput();

  Way way_ = Way::kScratch;
  off_t start_ = 0;      // in place: where the container begins in standard output's file
  int scratch_ = -1;     // the scratch file, or -1
  std::string where_;    // the directory the scratch file lies in
  bool begun_ = false;   // in place: something of the container has been written
};

}  // namespace qz
