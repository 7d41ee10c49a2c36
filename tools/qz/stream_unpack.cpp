#include "tools/qz/stream_unpack.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "codec/check_value.h"
#include "codec/lzss.h"
#include "tools/qz/progress.h"

namespace qz {

namespace {

UnpackOutcome Refused(UnpackOutcome outcome, FaultKind kind, std::string what) {
  outcome.sound = false;
  outcome.fault.kind = kind;
  outcome.fault.what = std::move(what);
  return outcome;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08" PRIX32, value);
  return text;
}

}  // namespace

bool DecodePiece(const tarvolk::ChunkHeader& chunk, const uint8_t* payload, uint8_t* output,
                 const uint8_t** piece, int32_t* length) {
  if (chunk.method == tarvolk::kMethodStored) {
    *piece = payload;
    *length = chunk.payloadLength;
    return true;
  }
  bool outputFull = false;
  *length = tarvolk::LzssDecode(payload, output, chunk.payloadLength, &outputFull);
  *piece = output;
  return !outputFull;
}

UnpackOutcome UnpackStream(ContainerStream& stream, uint8_t* payload, uint8_t* output,
                           const std::function<bool(const uint8_t*, size_t)>& sink,
                           Progress* progress) {
  UnpackOutcome outcome;
  if (!stream.ReadHeader()) {
    outcome.fault = stream.fault();
    return outcome;
  }
  const tarvolk::ContainerHeader& header = stream.header();
  outcome.checked = tarvolk::ReadCheckMark(header, &outcome.checkValue);
  const uint64_t recordedSize = static_cast<uint64_t>(header.sourceSize);
  if (progress != nullptr) progress->SetTotalIfUnknown(recordedSize);
  uint32_t checkValue = tarvolk::kEmptyCheckValue;
  for (;;) {
    tarvolk::ChunkHeader chunk{};
    const ContainerStream::Next next = stream.NextChunk(&chunk, payload);
    if (next == ContainerStream::Next::kEnd) break;
    if (next == ContainerStream::Next::kFault) {
      outcome.fault = stream.fault();
      return outcome;
    }
    const std::string number = "chunk " + std::to_string(stream.chunkNumber());
    const uint8_t* piece = nullptr;
    int32_t length = 0;
    if (!DecodePiece(chunk, payload, output, &piece, &length)) {
      return Refused(outcome, FaultKind::kReadFailed,
                     number + ": decodes to more than a piece of 65520 bytes");
    }
    if (outcome.checked && length != chunk.pieceLength) {
      return Refused(outcome, FaultKind::kReadFailed,
                     number + ": gives " + std::to_string(length) + " bytes, its header says " +
                         std::to_string(chunk.pieceLength));
    }
    if (outcome.restored + static_cast<uint64_t>(length) > recordedSize) {
      return Refused(outcome, FaultKind::kIncomplete,
                     "the chunks give more than the recorded size of " +
                         std::to_string(recordedSize) + " bytes");
    }
    if (outcome.checked) checkValue = tarvolk::ExtendCheckValue(checkValue, piece, length);
    if (!sink(piece, static_cast<size_t>(length))) {
      return Refused(outcome, FaultKind::kWriteFailed, "the restored bytes could not be written");
    }
    outcome.restored += static_cast<uint64_t>(length);
    if (progress != nullptr) progress->Advance(outcome.restored);
  }
  if (outcome.restored != recordedSize) {
    return Refused(outcome, FaultKind::kIncomplete,
                   "the chunks give " + std::to_string(outcome.restored) +
                       " bytes, the header records " + std::to_string(recordedSize));
  }
  if (outcome.checked && checkValue != outcome.checkValue) {
    return Refused(outcome, FaultKind::kReadFailed,
                   "check value mismatch: recorded " + Hex(outcome.checkValue) +
                       ", the restored bytes give " + Hex(checkValue));
  }
  outcome.sound = true;
  return outcome;
}

}  // namespace qz
