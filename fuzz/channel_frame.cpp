// Channel frames from an untrusted peer: decoding never crashes, and whatever decodes as a whole
// frame encodes back to the very same bytes.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/user/channel/frame.h"

using namespace qorwin::channel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  Request request;
  size_t frameSize = 0;
  const DecodeResult decoded = DecodeRequest(bytes, &request, &frameSize);
  if (decoded == DecodeResult::Complete) {
    if (frameSize > size) __builtin_trap();
    std::vector<uint8_t> again;
    if (!EncodeRequest(request, &again)) __builtin_trap();
    if (again.size() != frameSize || std::memcmp(again.data(), data, frameSize) != 0) {
      __builtin_trap();
    }
    // One byte fewer is only the beginning of that frame.
    if (DecodeRequest(bytes.first(frameSize - 1), &request, &frameSize) != DecodeResult::Incomplete) {
      __builtin_trap();
    }
  }

  Reply reply;
  if (DecodeReply(bytes, &reply) == DecodeResult::Complete) {
    const auto again = EncodeReply(reply);
    if (std::memcmp(again.data(), data, again.size()) != 0) __builtin_trap();
  }
  return 0;
}
