#include "tools/qz/chunk_reader.h"

#include "tools/qz/descriptor_io.h"

namespace qz {

int32_t ChunkReader::ReadFromDescriptor(void* source, uint8_t* data, int32_t count) {
  ChunkReader& reader = *static_cast<ChunkReader*>(source);
  auto wanted = static_cast<size_t>(count);
  // A file that grows while it is read gives the bytes it had, as a file slot does.
  if (reader.left_ && *reader.left_ < wanted) wanted = static_cast<size_t>(*reader.left_);
  // A pipe gives what it has: the read goes on until the count or the end.
  const ssize_t total = ReadFully(reader.fd_, data, wanted);
  if (total < 0) return -1;
  if (reader.left_) *reader.left_ -= static_cast<uint64_t>(total);
  return static_cast<int32_t>(total);
}

ChunkReader::ChunkReader(int fd, std::optional<uint64_t> knownSize) : fd_(fd), left_(knownSize) {
  reading_.input = {ReadFromDescriptor, this};
  reading_.sizeKnown = knownSize.has_value();
  reading_.fileSize = knownSize ? static_cast<int64_t>(*knownSize) : 0;
}

ChunkReader::ChunkReader(tarvolk::ContainerInput input, std::optional<uint64_t> knownSize) {
  reading_.input = input;
  reading_.sizeKnown = knownSize.has_value();
  reading_.fileSize = knownSize ? static_cast<int64_t>(*knownSize) : 0;
}

ChunkReader::ChunkReader(const tarvolk::ContainerReading& begun) : reading_(begun) {}

tarvolk::ReadFault ChunkReader::NextChunk(tarvolk::ContainerChunk* chunk, uint8_t* payload) {
  const tarvolk::ReadFault fault = tarvolk::ReadNextChunk(reading_, chunk, payload);
  if (keepTable_ && chunk->present) table_.push_back(*chunk);
  return fault;
}

}  // namespace qz
