// A container read front to back through the restore's stages (codec/container_reading.h):
// from a file descriptor as a pipe or a file gives it, or through any other input (a file slot,
// a stream). The header, then one chunk after another, never seeking; every check and every
// fault is the stages' own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "codec/container_faults.h"
#include "codec/container_reading.h"

namespace qz {

class ChunkReader {
 public:
  // Reads from `fd`, open for reading. `knownSize` is the file's size when it has one (a
  // regular file): the header's container size is checked against it before any chunk is read,
  // and nothing past it is read; for a pipe it is checked against the bytes read once they end.
  ChunkReader(int fd, std::optional<uint64_t> knownSize);

  // Reads through `input`, with `knownSize` as above (the input stops there by itself).
  ChunkReader(tarvolk::ContainerInput input, std::optional<uint64_t> knownSize);

  // Reads on where `begun` left off: a reading whose header has been read and found sound
  // (codec/restore_steps.h: OpenContainer).
  explicit ChunkReader(const tarvolk::ContainerReading& begun);

  // The input may point into the reader.
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Reads and checks the header (tarvolk::ReadHeader).
  tarvolk::ReadFault ReadHeader() { return tarvolk::ReadHeader(reading_); }

  // Reads the next chunk and its payload into `payload`, an area of kLzssAreaSize bytes
  // (tarvolk::ReadNextChunk); `chunk->present` is false once the chunks have ended. Each chunk
  // read, with its fault, goes into the chunk table when it is kept.
  tarvolk::ReadFault NextChunk(tarvolk::ContainerChunk* chunk, uint8_t* payload);

  // From now on every chunk read is kept in chunkTable(), in the order read.
  void KeepChunkTable() { keepTable_ = true; }
  const std::vector<tarvolk::ContainerChunk>& chunkTable() const { return table_; }

  const tarvolk::ContainerHeader& header() const { return reading_.header; }
  tarvolk::ContainerReading& reading() { return reading_; }
  const tarvolk::ContainerReading& reading() const { return reading_; }
  // The bytes read so far.
  uint64_t consumed() const { return static_cast<uint64_t>(reading_.position); }

 private:
  static int32_t ReadFromDescriptor(void* source, uint8_t* data, int32_t count);

  int fd_ = -1;
  std::optional<uint64_t> left_;  // of a file of known size, the bytes not yet read
  tarvolk::ContainerReading reading_;
  bool keepTable_ = false;
  std::vector<tarvolk::ContainerChunk> table_;
};

}  // namespace qz
