/*
 * Builds byte vectors from hex and plain text for the coder's tests, and runs the coder either to
 * leave traces in its state or to decode between guard pages.
 */
#include "tests/codec/coder_helpers.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "codec/lzss.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/sample_data.h"

namespace tarvolk::testing_support {

std::vector<uint8_t> Hex(const std::string& text) {
  std::vector<uint8_t> bytes;
  // A blank advances by one and a digit pair by two: "06 DC" is read at 0 and 3. Both digits of a
  // byte must therefore stand together.
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

std::vector<uint8_t> Ascii(const std::string& text) { return {text.begin(), text.end()}; }

void LeaveCoderDirty() {
  std::vector<uint8_t> noise = MakeSample(SampleKind::kNoise, kLzssAreaSize, 99);
  std::vector<uint8_t> output(kLzssAreaSize);
  LzssEncode(noise.data(), output.data(), kLzssAreaSize);
  LzssDecode(noise.data(), output.data(), 20000);
  std::vector<uint8_t> ones(5000, 0xFF);
  LzssEncode(ones.data(), output.data(), static_cast<int32_t>(ones.size()));
}

DecodedPiece DecodeGuarded(const std::vector<uint8_t>& stream) {
  GuardedBuffer input(stream);
  GuardedBuffer output(kLzssAreaSize);
  DecodedPiece decoded;
  const int32_t length = LzssDecode(input.data(), output.data(),
                                    static_cast<int32_t>(stream.size()), &decoded.outputFull);
  EXPECT_GE(length, 0);
  EXPECT_LE(length, kLzssAreaSize);
  // Take copies the decoded bytes out, because the guarded area is unmapped when this function
  // returns.
  decoded.bytes = output.Take(static_cast<size_t>(length));
  return decoded;
}

}  // namespace tarvolk::testing_support
