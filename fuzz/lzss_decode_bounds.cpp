// Any byte sequence decodes as the readable reference decodes it, with the stream ending right
// before an unreadable page and the output area exactly kLzssAreaSize bytes long, ending at one
// too: the fast path's wide reads and writes stay inside both areas, and every bound holds. The
// first byte of the data chooses how long a prefix of the rest is the stream, so that the fuzzer
// reaches every way a stream can end near a group.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/lzss.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/lzss_reference_coder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::vector<uint8_t> stream(data, data + size);
  if (!stream.empty()) {
    const size_t cut = stream[0];
    stream.erase(stream.begin());
    if (cut < stream.size()) stream.resize(stream.size() - cut);
  }
  tarvolk::testing_support::GuardedBuffer input(stream);
  tarvolk::testing_support::GuardedBuffer output(tarvolk::kLzssAreaSize);
  bool full = false;
  const int32_t length = tarvolk::LzssDecode(input.data(), output.data(),
                                             static_cast<int32_t>(stream.size()), &full);
  const tarvolk::testing_support::DecodedPiece expected =
      tarvolk::testing_support::ReferenceDecode(stream, tarvolk::kLzssAreaSize);
  if (length != static_cast<int32_t>(expected.bytes.size()) || full != expected.outputFull) {
    std::abort();
  }
  if (output.Take(static_cast<size_t>(length)) != expected.bytes) std::abort();
  return 0;
}
