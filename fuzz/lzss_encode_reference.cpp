// Any piece encodes to the readable reference encoder's stream, ties and refusals included,
// with the output area exactly as long as the piece and ending right before an unreadable page:
// in the program's workspace, in a fresh one, and in one that just encoded something else.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "codec/lzss.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/lzss_reference_coder.h"

namespace {

std::vector<uint8_t> Stream(tarvolk::LzssWorkspace* workspace, const std::vector<uint8_t>& piece) {
  tarvolk::testing_support::GuardedBuffer input(piece);
  tarvolk::testing_support::GuardedBuffer output(piece.size());
  const auto length = static_cast<int32_t>(piece.size());
  const int32_t result = workspace != nullptr
                             ? tarvolk::LzssEncode(*workspace, input.data(), output.data(), length)
                             : tarvolk::LzssEncode(input.data(), output.data(), length);
  if (result < 0 || result > length) std::abort();
  return output.Take(static_cast<size_t>(result));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(tarvolk::kLzssAreaSize)) size = tarvolk::kLzssAreaSize;
  const std::vector<uint8_t> piece(data, data + size);
  static auto reference = std::make_unique<tarvolk::testing_support::ReferenceEncoder>();
  static auto used = std::make_unique<tarvolk::LzssWorkspace>();
  const std::vector<uint8_t> expected = reference->Encode(piece);
  if (Stream(nullptr, piece) != expected) std::abort();
  auto fresh = std::make_unique<tarvolk::LzssWorkspace>();
  if (Stream(fresh.get(), piece) != expected) std::abort();
  // `used` still holds the trees and ring of the previous input.
  if (Stream(used.get(), piece) != expected) std::abort();
  return 0;
}
