// qz's restore of a container read as a stream (unpack -c, unpack -, test) over arbitrary
// bytes, once as a file of known size and once as a pipe would give it: nothing may crash or
// read past its areas, and a sound outcome has given exactly the recorded size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "codec/lzss.h"
#include "tools/qz/container_stream.h"
#include "tools/qz/stream_unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("stream_restore", 0);
  if (fd < 0) abort();
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) abort();
  static std::vector<uint8_t> payload(tarvolk::kLzssAreaSize);
  static std::vector<uint8_t> output(tarvolk::kLzssAreaSize);
  for (const std::optional<uint64_t> knownSize : {std::optional<uint64_t>(size),
                                                  std::optional<uint64_t>()}) {
    if (lseek(fd, 0, SEEK_SET) != 0) abort();
    qz::ContainerStream stream(fd, knownSize);
    uint64_t handed = 0;
    const qz::UnpackOutcome outcome = qz::UnpackStream(
        stream, payload.data(), output.data(),
        [&](const uint8_t*, size_t length) {
          handed += length;
          return true;
        },
        nullptr);
    if (handed != outcome.restored) abort();
    if (outcome.sound &&
        outcome.restored != static_cast<uint64_t>(stream.header().sourceSize)) {
      abort();
    }
    if (stream.consumed() > size) abort();
  }
  return 0;
}
