// The chunks of a container gathered into writes of a megabyte (codec/gathered_writes.h), for
// a host that packs many pieces in one go with the container's file open throughout: what
// WriteChunk writes, and where a write falls short, the failure named as WriteChunk names it.
#pragma once

#include <cstdint>

#include "codec/container_writing.h"
#include "codec/gathered_writes.h"

namespace tarvolk {

class GatheredChunks {
 public:
  GatheredChunks() = default;

  // Makes room for the chunk of one more piece (its header and a payload of up to
  // kLzssAreaSize bytes), writing the chunks gathered to `files.container` when there is too
  // little. True when there is room; false after a short write, with `*failedName` the name
  // message 78 is to show (as WriteChunk gives it) and the files left open.
  bool MakeRoom(const char* destination, PackFiles& files, const char** failedName);

  // Where the next chunk's packed payload may be coded, kLzssAreaSize bytes, once MakeRoom
  // has made room; valid until the next call of anything else.
  uint8_t* PayloadArea() { return writes_.next() + kChunkHeaderSize; }

  // Gathers the chunk of the piece `piece` of `pieceLength` bytes, after MakeRoom: stored as it
  // stands when `packedLength` is 0, else the `packedLength` bytes at `packed` (which may be
  // PayloadArea(), then not copied), and adds it to `totals`.
  void Add(const uint8_t* piece, int32_t pieceLength, const uint8_t* packed,
           int32_t packedLength, ContainerTotals& totals);

  // Writes the chunks gathered. True when all were written; false after a short write, with
  // `*failedName` as for MakeRoom.
  bool Write(const char* destination, PackFiles& files, const char** failedName);

 private:
  GatheredWrites writes_;
};

}  // namespace tarvolk
