// Any piece at every level: the stream fits an output area exactly as long as the piece that
// ends right before an unreadable page, or the encoder refuses the piece exactly when its whole
// stream is longer; the whole stream decodes by the strict decoder (ring positions not yet
// written hold garbage) to the piece, and by the program's decoder alike; level 9's is no longer
// than any other level's or the exact coder's.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "codec/lzss.h"
#include "codec/lzss_levels.h"
#include "tests/codec/guarded_buffer.h"
#include "tests/codec/strict_decoder.h"

namespace {

using tarvolk::LzssLevel;
using tarvolk::LzssWorkspace;

LzssWorkspace& WorkspaceOf(int level) {
  static std::unique_ptr<LzssWorkspace> workspaces[10];
  if (!workspaces[level]) {
    workspaces[level] = std::make_unique<LzssWorkspace>(static_cast<LzssLevel>(level));
  }
  return *workspaces[level];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(tarvolk::kLzssAreaSize)) size = tarvolk::kLzssAreaSize;
  const std::vector<uint8_t> piece(data, data + size);
  const auto length = static_cast<int32_t>(size);
  size_t smallest = SIZE_MAX;
  size_t exactSize = 0;
  for (int level = 0; level <= 9; ++level) {
    LzssWorkspace& workspace = WorkspaceOf(level);
    std::vector<uint8_t> whole(size * 2 + 64);
    whole.resize(static_cast<size_t>(tarvolk::lzss_detail::EncodeLevelWithCapacity(
        workspace, piece.data(), whole.data(), length, static_cast<int32_t>(whole.size()))));
    if (size == 0) {
      if (!whole.empty()) std::abort();
      continue;
    }
    if (!tarvolk::testing_support::StrictDecodeFault(whole, piece).empty()) std::abort();
    std::vector<uint8_t> decoded(tarvolk::kLzssAreaSize);
    if (tarvolk::LzssDecode(whole.data(), decoded.data(), static_cast<int32_t>(whole.size())) !=
        length) {
      std::abort();
    }
    decoded.resize(size);
    if (decoded != piece) std::abort();

    tarvolk::testing_support::GuardedBuffer input(piece);
    tarvolk::testing_support::GuardedBuffer output(size);
    const int32_t bounded = tarvolk::LzssEncode(workspace, input.data(), output.data(), length);
    if (whole.size() <= size) {
      if (bounded != static_cast<int32_t>(whole.size())) std::abort();
      if (output.Take(whole.size()) != whole) std::abort();
    } else if (bounded != 0) {
      std::abort();
    }
    if (level == 0) exactSize = whole.size();
    if (level != 9 && whole.size() < smallest) smallest = whole.size();
    if (level == 9 && (whole.size() > smallest || whole.size() > exactSize)) std::abort();
  }
  return 0;
}
