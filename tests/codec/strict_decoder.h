// A decoder that accepts only the streams that every reader of the format restores alike: ring
// positions 4078 to 4095 hold bytes that this piece has not written (filled with garbage here,
// and never to be read before they are written), every item is whole, and the stream decodes to
// exactly the piece it was made from, no byte more. Plain and slow, one byte at a time over a
// ring of its own; used only by tests and fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvolk::testing_support {

// What the strict decoder found: "" for a stream that decodes to the piece, else the first
// fault and where it lies.
inline std::string StrictDecodeFault(const uint8_t* stream, size_t length,
                                     const uint8_t* piece, size_t pieceLength) {
  uint8_t ring[4096];
  bool written[4096];
  for (int p = 0; p < 4096; ++p) {
    ring[p] = p < 4078 ? 0 : static_cast<uint8_t>(0xA5 ^ p);
    written[p] = p < 4078;
  }
  int r = 4078;
  size_t in = 0;
  size_t out = 0;
  auto put = [&](uint8_t c) -> std::string {
    if (out >= pieceLength) return "output beyond the piece at " + std::to_string(out);
    if (c != piece[out]) return "byte " + std::to_string(out) + " differs";
    ++out;
    ring[r] = c;
    written[r] = true;
    r = (r + 1) & 4095;
    return "";
  };
  while (in < length) {
    const unsigned flags = stream[in++];
    if (in == length) return "a flag byte with no item after it, at " + std::to_string(in - 1);
    for (int item = 0; item < 8 && in < length; ++item) {
      if ((flags >> item) & 1) {
        const std::string fault = put(stream[in++]);
        if (!fault.empty()) return fault;
        continue;
      }
      if (in + 1 >= length) return "a reference cut in half at " + std::to_string(in);
      const int position = stream[in] | ((stream[in + 1] & 0xF0) << 4);
      const int count = (stream[in + 1] & 0x0F) + 3;
      in += 2;
      for (int k = 0; k < count; ++k) {
        const int from = (position + k) & 4095;
        if (!written[from]) {
          return "ring position " + std::to_string(from) + " read before it is written, at " +
                 std::to_string(out);
        }
        const std::string fault = put(ring[from]);
        if (!fault.empty()) return fault;
      }
    }
  }
  if (out != pieceLength) {
    return "the stream ends after " + std::to_string(out) + " of " +
           std::to_string(pieceLength) + " bytes";
  }
  return "";
}

inline std::string StrictDecodeFault(const std::vector<uint8_t>& stream,
                                     const std::vector<uint8_t>& piece) {
  return StrictDecodeFault(stream.data(), stream.size(), piece.data(), piece.size());
}

}  // namespace tarvolk::testing_support
