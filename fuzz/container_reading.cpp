// The reading of a container in stages (codec/container_reading.h) over arbitrary bytes, as a
// file of known size and as a pipe: nothing may crash or read past its input or its areas, the
// position never passes the bytes given, a fault is told in words that fit, and a reading that
// ends sound has given exactly the recorded size and, where the check mark is, bytes that give
// the recorded check value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "codec/check_value.h"
#include "codec/container_faults.h"
#include "codec/container_reading.h"
#include "codec/lzss.h"

namespace {

struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t at;

  static int32_t Read(void* source, uint8_t* data, int32_t count) {
    MemoryInput& input = *static_cast<MemoryInput*>(source);
    size_t got = static_cast<size_t>(count);
    if (got > input.size - input.at) got = input.size - input.at;
    if (got > 0) std::memcpy(data, input.data + input.at, got);
    input.at += got;
    return static_cast<int32_t>(got);
  }
};

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "container_reading: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> payload(tarvolk::kLzssAreaSize);
  static std::vector<uint8_t> output(tarvolk::kLzssAreaSize);
  for (const bool sizeKnown : {true, false}) {
    MemoryInput input{data, size, 0};
    tarvolk::ContainerReading reading;
    reading.input = {MemoryInput::Read, &input};
    reading.sizeKnown = sizeKnown;
    reading.fileSize = static_cast<int64_t>(size);
    uint32_t checkValue = tarvolk::kEmptyCheckValue;
    tarvolk::ReadFault fault = tarvolk::ReadHeader(reading);
    bool ended = false;
    while (!fault.IsFault() && !ended) {
      tarvolk::ContainerChunk chunk;
      fault = tarvolk::ReadNextChunk(reading, &chunk, payload.data());
      Check(static_cast<uint64_t>(reading.position) <= size, "read past the input");
      if (fault.IsFault()) break;
      if (!chunk.present) {
        fault = tarvolk::FinishReading(reading);
        ended = true;
        break;
      }
      const tarvolk::ContainerPiece piece =
          tarvolk::DecodeChunk(chunk, payload.data(), output.data());
      Check(piece.length >= 0 && piece.length <= tarvolk::kLzssAreaSize, "a piece out of bounds");
      fault = tarvolk::CheckPiece(reading, chunk, piece);
      if (fault.IsFault()) break;
      tarvolk::TakePiece(reading, piece);
      checkValue =
          tarvolk::ExtendCheckValue(checkValue, piece.bytes, static_cast<size_t>(piece.length));
      Check(reading.restored <= reading.header.sourceSize, "pieces past the recorded size");
    }
    if (fault.IsFault()) {
      char text[tarvolk::kFaultDescriptionSize];
      tarvolk::DescribeReadFault(fault, text, sizeof(text));
      Check(std::strlen(text) > 0 && std::strlen(text) < sizeof(text) - 1, "a description cut");
      Check(tarvolk::MessageOf(fault.fault).subject != tarvolk::FaultSubject::kNone,
            "a fault without its message");
      if (tarvolk::StageOf(fault.fault) == tarvolk::FaultStage::kHeader) {
        Check(reading.chunks == 0, "a chunk read after a damaged header");
      }
      continue;
    }
    Check(ended, "neither the end nor a fault");
    Check(reading.restored == reading.header.sourceSize, "a sound reading of another size");
    if (reading.checked) Check(checkValue == reading.recordedCheckValue, "unverified bytes");
  }
  return 0;
}
