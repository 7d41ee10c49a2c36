/*
 * Builds a ContainerSummary by reading the header and hopping from one chunk header to the next,
 * seeking past the payloads. Findings are collected in three grades: header faults, of which a
 * wrong size or version lets the walk go on; one chunk fault, which ends it; and notes on totals
 * that disagree. Payload bytes are never read, so damage inside them goes unnoticed here.
 */
#include "tools/qz/container_summary.h"

#include "codec/lzss.h"
#include "tools/qz/shown_text.h"

namespace qz {

using tarvolk::ChunkHeader;
using tarvolk::kChunkHeaderSize;
using tarvolk::kContainerHeaderSize;

// The default case is needed because the listing also names the method of a refused chunk.
const char* MethodName(uint16_t method) {
  switch (method) {
    case tarvolk::kMethodStored:
      return "stored";
    case tarvolk::kMethodLzss:
      return "lzss";
    default:
      return "unknown";
  }
}

// The name ends at the first zero byte or at the end of the field, so a name filling the whole
// field needs no terminator.
std::string ShownSourceName(const tarvolk::ContainerHeader& header) {
  std::string name;
  for (char c : header.sourceName) {
    if (c == '\0') break;
    name.push_back(c);
  }
  return ShownCp932(name);
}

ContainerSummary SummarizeContainer(std::istream& in, uint64_t fileSize) {
  ContainerSummary summary;
  summary.fileSize = fileSize;
  uint8_t headerBytes[kContainerHeaderSize];
  if (fileSize < static_cast<uint64_t>(kContainerHeaderSize) ||
      !in.read(reinterpret_cast<char*>(headerBytes), kContainerHeaderSize)) {
    summary.headerFaults.push_back("not a QZ container: shorter than the 64-byte header (" +
                                   std::to_string(fileSize) + " bytes)");
    return summary;
  }
  summary.header = tarvolk::ReadContainerHeader(headerBytes);
  const tarvolk::ContainerHeader& header = summary.header;
  if (header.magic[0] != 'Q' || header.magic[1] != 'Z') {
    summary.headerFaults.push_back("not a QZ container: the file does not begin with \"QZ\"");
    return summary;
  }
  // Set once the magic matches, which makes the fields worth showing even if the size or version
  // is wrong.
  summary.headerRead = true;
  uint32_t checkValue = 0;
  if (tarvolk::ReadCheckMark(header, &checkValue)) summary.checkValue = checkValue;
  if (header.containerSize < 0 || static_cast<uint64_t>(header.containerSize) != fileSize) {
    summary.headerFaults.push_back(
        "the header's container size " + std::to_string(header.containerSize) +
        " is not the file's size " + std::to_string(fileSize) +
        (header.containerSize == 0 ? " (the container was never finished)" : ""));
  }
  if (header.version != tarvolk::kContainerVersion) {
    summary.headerFaults.push_back("version " + std::to_string(header.version) +
                                   " is not supported (only 2 is)");
  }

  // `offset` is where the next chunk header should begin. Each round moves it forward by at least
  // a chunk header, so empty payloads cannot stall the loop.
  uint64_t offset = kContainerHeaderSize;
  while (offset + kChunkHeaderSize <= fileSize) {
    uint8_t chunkBytes[kChunkHeaderSize];
    if (!in.read(reinterpret_cast<char*>(chunkBytes), kChunkHeaderSize)) break;
    const ChunkHeader chunk = tarvolk::ReadChunkHeader(chunkBytes);
    // As unsigned, a negative length becomes huge and fails the limit below: -1 turns into
    // 4294967295.
    const auto payloadLength = static_cast<uint32_t>(chunk.payloadLength);
    // Recorded before the checks, so that the listing can show the chunk at fault.
    summary.chunks.push_back({offset, chunk.method, payloadLength, chunk.pieceLength});
    const std::string number = "chunk " + std::to_string(summary.chunks.size() - 1);
    if (chunk.method != tarvolk::kMethodStored && chunk.method != tarvolk::kMethodLzss) {
      summary.chunkFault = number + " has the unknown method " + std::to_string(chunk.method);
      return summary;
    }
    if (payloadLength > static_cast<uint32_t>(tarvolk::kLzssAreaSize)) {
      summary.chunkFault = number + " claims " + std::to_string(payloadLength) +
                           " payload bytes, more than a piece of 65520 can need";
      return summary;
    }
    offset += kChunkHeaderSize;
    // The limit above keeps this sum from overflowing. A payload of 50 bytes at offset 180 in a
    // file of 200 runs 30 bytes past the end.
    if (offset + payloadLength > fileSize) {
      summary.chunkFault = number + " runs " + std::to_string(offset + payloadLength - fileSize) +
                           " bytes past the end of the file";
      return summary;
    }
    offset += payloadLength;
    summary.payloadTotal += payloadLength;
    // A negative piece length is left out, as the cast would add billions to the total.
    if (chunk.pieceLength > 0) summary.pieceTotal += static_cast<uint32_t>(chunk.pieceLength);
    if (!in.seekg(static_cast<std::streamoff>(offset))) break;
  }
  // Bytes remain when the tail is too short for a chunk header or a read failed.
  if (offset < fileSize) {
    summary.strayBytes = fileSize - offset;
  }
  // Reached only without a chunk fault, so both totals cover the chunks walked. A mismatch becomes
  // a note, not a fault.
  if (summary.payloadTotal != static_cast<uint32_t>(header.payloadTotal)) {
    summary.notes.push_back("the chunks hold " + std::to_string(summary.payloadTotal) +
                            " payload bytes, the header says " +
                            std::to_string(header.payloadTotal));
  }
  if (summary.pieceTotal != static_cast<uint32_t>(header.sourceSize)) {
    summary.notes.push_back("the chunks hold " + std::to_string(summary.pieceTotal) +
                            " source bytes, the header says " + std::to_string(header.sourceSize));
  }
  return summary;
}

}  // namespace qz
