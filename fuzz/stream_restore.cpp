// qz's restore of a container read as a stream (unpack -c, unpack -, test) over arbitrary
// bytes, once as a file of known size and once as a pipe would give it, on one thread and with
// chunks decoded ahead on three: nothing may crash or read past its areas, a sound outcome has
// given exactly the recorded size, and the threads change nothing in the outcome.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("stream_restore", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  for (const std::optional<uint64_t> knownSize : {std::optional<uint64_t>(size),
                                                  std::optional<uint64_t>()}) {
    qz::UnpackOutcome outcomes[2];
    uint64_t consumed[2] = {0, 0};
    const int threads[2] = {1, 3};
    for (int run = 0; run < 2; ++run) {
      if (lseek(fd, 0, SEEK_SET) != 0) abort();
      qz::ChunkReader reader(fd, knownSize);
      uint64_t handed = 0;
      outcomes[run] = qz::UnpackStream(
          reader, threads[run],
          [&](const uint8_t*, size_t length) {
            handed += length;
            return true;
          },
          nullptr);
      if (handed != outcomes[run].restored) abort();
      if (outcomes[run].sound() &&
          outcomes[run].restored != static_cast<uint64_t>(reader.header().sourceSize)) {
        abort();
      }
      consumed[run] = reader.consumed();
      if (consumed[run] > size) abort();
    }
    // Reading ahead may read further before a fault is reported, never report another.
    const tarvolk::ReadFault& one = outcomes[0].fault;
    const tarvolk::ReadFault& many = outcomes[1].fault;
    if (outcomes[0].restored != outcomes[1].restored || one.fault != many.fault ||
        one.chunk != many.chunk || one.offset != many.offset || one.found != many.found ||
        one.expected != many.expected || consumed[1] < consumed[0]) {
      abort();
    }
  }
  return 0;
}
