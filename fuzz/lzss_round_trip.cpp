// A piece encodes to a stream that decodes back to it, or the encoder refuses it exactly when
// its stream would be longer than the piece.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codec/lzss.h"
#include "codec/lzss_ring.h"

namespace {

void CheckDecodesTo(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& piece) {
  std::vector<uint8_t> decoded(tarvolk::kLzssAreaSize);
  bool full = false;
  const int32_t length = tarvolk::LzssDecode(stream.data(), decoded.data(),
                                             static_cast<int32_t>(stream.size()), &full);
  if (full || length != static_cast<int32_t>(piece.size())) std::abort();
  for (int32_t i = 0; i < length; ++i) {
    if (decoded[i] != piece[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(tarvolk::kLzssAreaSize)) size = tarvolk::kLzssAreaSize;
  const std::vector<uint8_t> piece(data, data + size);
  const auto length = static_cast<int32_t>(piece.size());

  // Exactly as long as the piece, so that writing past the bound is caught.
  std::vector<uint8_t> output(piece.size());
  const int32_t result = tarvolk::LzssEncode(piece.data(), output.data(), length);

  std::vector<uint8_t> whole(piece.size() * 2 + 64);
  whole.resize(static_cast<size_t>(tarvolk::lzss_detail::EncodeWithCapacity(
      tarvolk::lzss_detail::StorageOf(tarvolk::lzss_detail::ProgramWorkspace()), piece.data(), whole.data(), length, static_cast<int32_t>(whole.size()))));

  if (result < 0 || result > length) std::abort();
  if (static_cast<int32_t>(whole.size()) <= length) {
    if (result != static_cast<int32_t>(whole.size())) std::abort();
    output.resize(static_cast<size_t>(result));
    if (output != whole) std::abort();
    CheckDecodesTo(output, piece);
  } else if (result != 0) {
    std::abort();
  }
  CheckDecodesTo(whole, piece);
  return 0;
}
