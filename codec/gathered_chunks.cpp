/*
 * Gathers chunks in memory, each a header and its payload, and sends them to the container's slot
 * later. MakeRoom must come before each Add, which checks no room itself, and a last Write must
 * follow the final Add. Add counts a chunk into the totals before its bytes reach the file.
 */
#include "codec/gathered_chunks.h"

#include <cstring>

#include "codec/container_format.h"
#include "codec/lzss.h"
#include "codec/operation_steps.h"

namespace tarvolk {

namespace {

// What each part is, for the name of a short write's message.
enum PartTag : int32_t { kStoredHeader, kStoredPayload, kPackedHeader, kPackedPayload };

// Message 78's name for a write that fell short in the part `tag`, as WriteChunk names it.
const char* FailedName(int32_t tag, const char* destination) {
  switch (tag) {
    case kPackedHeader:
      return kChunkHeaderWriteText;
    case kPackedPayload:
      return kChunkPayloadWriteText;
    // Both parts of a stored chunk name the destination.
    default:
      return destination;
  }
}

}  // namespace

bool GatheredChunks::MakeRoom(const char* destination, PackFiles& files,
                              const char** failedName) {
  // The most a chunk takes is 10 + 65520 = 65530 bytes; with less room, the gathered chunks go out
  // first.
  if (writes_.room() >= kChunkHeaderSize + kLzssAreaSize) return true;
  return Write(destination, files, failedName);
}

void GatheredChunks::Add(const uint8_t* piece, int32_t pieceLength, const uint8_t* packed,
                         int32_t packedLength, ContainerTotals& totals) {
  ChunkHeader chunk{};
  chunk.pieceLength = pieceLength;
  const bool stored = packedLength == 0;
  chunk.method = stored ? kMethodStored : kMethodLzss;
  chunk.payloadLength = stored ? pieceLength : packedLength;
  const uint8_t* payload = stored ? piece : packed;
  WriteChunkHeader(chunk, writes_.next());
  writes_.Took(kChunkHeaderSize, stored ? kStoredHeader : kPackedHeader);
  // A payload already lying right behind its header is only counted in, not added again. The test
  // must follow the header's Took.
  if (payload == writes_.next()) {
    writes_.Took(chunk.payloadLength, stored ? kStoredPayload : kPackedPayload);
  } else {
    writes_.Add(payload, chunk.payloadLength, stored ? kStoredPayload : kPackedPayload);
  }
  totals.payloadTotal += chunk.payloadLength;
  totals.containerSize += kChunkHeaderSize + chunk.payloadLength;
}

bool GatheredChunks::Write(const char* destination, PackFiles& files, const char** failedName) {
  const int32_t stopped = writes_.WriteTo(files.container);
  // Tag 0 is a real failure (a stored header), so only a negative result means success.
  if (stopped < 0) return true;
  *failedName = FailedName(stopped, destination);
  return false;
}

}  // namespace tarvolk
