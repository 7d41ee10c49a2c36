// Any byte sequence is a code stream: it decodes within the output area, without a fault, and
// to the same bytes every time.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/lzss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // Exactly as long as the data, so that reading past its end is caught.
  const std::vector<uint8_t> stream(data, data + size);
  std::vector<uint8_t> first(tarvolk::kLzssAreaSize);
  std::vector<uint8_t> second(tarvolk::kLzssAreaSize);
  bool firstFull = false;
  bool secondFull = false;
  const auto length = static_cast<int32_t>(stream.size());
  const int32_t firstLength = tarvolk::LzssDecode(stream.data(), first.data(), length, &firstFull);
  const int32_t secondLength = tarvolk::LzssDecode(stream.data(), second.data(), length, &secondFull);
  if (firstLength < 0 || firstLength > tarvolk::kLzssAreaSize) std::abort();
  if (firstFull && firstLength != tarvolk::kLzssAreaSize) std::abort();
  if (secondLength != firstLength || secondFull != firstFull) std::abort();
  for (int32_t i = 0; i < firstLength; ++i) {
    if (first[i] != second[i]) std::abort();
  }
  // A stream cut at its first half decodes to a beginning of the whole output.
  std::vector<uint8_t> half(tarvolk::kLzssAreaSize);
  const int32_t halfLength = tarvolk::LzssDecode(stream.data(), half.data(), length / 2);
  if (halfLength > firstLength) std::abort();
  for (int32_t i = 0; i < halfLength; ++i) {
    if (half[i] != first[i]) std::abort();
  }
  return 0;
}
