// What `qz info` finds in a container file, read from its header and chunk headers only (no
// payload is decoded): the fields, the check value, the chunk table, and every fault the
// restore would refuse the container for. The text and JSON listings are written from it.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "codec/container_format.h"

namespace qz {

struct ChunkEntry {
  uint64_t offset = 0;  // of the chunk header in the file
  uint16_t method = 0;
  uint32_t payloadLength = 0;
  int32_t pieceLength = 0;
};

struct ContainerSummary {
  uint64_t fileSize = 0;
  bool headerRead = false;  // the file holds a whole header that begins with "QZ"
  tarvolk::ContainerHeader header{};
  std::optional<uint32_t> checkValue;  // when the header records one
  std::vector<std::string> headerFaults;
  std::vector<ChunkEntry> chunks;
  // The fault that stopped the chunk table: the last entry of `chunks` is the chunk concerned.
  std::optional<std::string> chunkFault;
  uint64_t payloadTotal = 0;  // over the chunks read
  uint64_t pieceTotal = 0;
  uint64_t strayBytes = 0;  // after the last chunk, too few for a chunk header
  std::vector<std::string> notes;  // where the chunks differ from the header's totals

  bool Sound() const { return headerRead && headerFaults.empty() && !chunkFault; }
};

// Reads the container from `in`, whose length is `fileSize` bytes: the header and the chunk
// headers only, whatever their values, and never more than `fileSize` bytes.
ContainerSummary SummarizeContainer(std::istream& in, uint64_t fileSize);

// The method's name in listings: "stored", "lzss" or "unknown".
const char* MethodName(uint16_t method);

// The recorded name as qz shows it: UTF-8 where it has a Shift-JIS reading, control
// characters and unreadable bytes escaped (tools/qz/shown_text.h).
std::string ShownSourceName(const tarvolk::ContainerHeader& header);

}  // namespace qz
