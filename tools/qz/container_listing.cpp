#include "tools/qz/container_listing.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <string>

#include "codec/container_format.h"
#include "codec/lzss.h"
#include "platform/kernel/kernel.h"

namespace qz {

namespace {

using tarvolk::ChunkHeader;
using tarvolk::ContainerHeader;
using tarvolk::kChunkHeaderSize;
using tarvolk::kContainerHeaderSize;

// The name field as text: up to its first zero, in UTF-8 when it has a CP932 form, else with
// every byte outside printable ASCII written as \xNN.
std::string ShownName(const ContainerHeader& header) {
  std::string name;
  for (char c : header.sourceName) {
    if (c == '\0') break;
    name.push_back(c);
  }
  if (std::optional<std::string> utf8 = qorwin::Utf8FromCp932(name)) return *utf8;
  std::string shown;
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7F) {
      shown.push_back(static_cast<char>(c));
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
      shown += escaped;
    }
  }
  return shown;
}

std::string ShownDate(int32_t date, int32_t time) {
  char text[64];
  std::snprintf(text, sizeof(text), "%04" PRId32 "-%02" PRId32 "-%02" PRId32 " %02" PRId32
                                    ":%02" PRId32 ":%02" PRId32 " (%" PRId32 " %06" PRId32 ")",
                date / 10000, date / 100 % 100, date % 100, time / 10000, time / 100 % 100,
                time % 100, date, time);
  return text;
}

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

}  // namespace

bool DescribeContainer(std::istream& in, uint64_t fileSize, std::ostream& out) {
  uint8_t headerBytes[kContainerHeaderSize];
  if (fileSize < static_cast<uint64_t>(kContainerHeaderSize) ||
      !in.read(reinterpret_cast<char*>(headerBytes), kContainerHeaderSize)) {
    out << "fault: not a QZ container: shorter than the 64-byte header (" << fileSize
        << " bytes)\n";
    return false;
  }
  const ContainerHeader header = tarvolk::ReadContainerHeader(headerBytes);
  if (header.magic[0] != 'Q' || header.magic[1] != 'Z') {
    out << "fault: not a QZ container: the file does not begin with \"QZ\"\n";
    return false;
  }
  bool sound = true;
  out << "version:        " << header.version << "\n"
      << "source name:    " << ShownName(header) << "\n"
      << "source size:    " << header.sourceSize << " bytes\n"
      << "source date:    " << ShownDate(header.sourceDate, header.sourceTime) << "\n"
      << "payload total:  " << header.payloadTotal << " bytes\n"
      << "container size: " << header.containerSize << " bytes\n";
  if (header.containerSize < 0 || static_cast<uint64_t>(header.containerSize) != fileSize) {
    out << "fault: the header's container size " << header.containerSize
        << " is not the file's size " << fileSize
        << (header.containerSize == 0 ? " (the container was never finished)" : "") << "\n";
    sound = false;
  }
  if (header.version != tarvolk::kContainerVersion) {
    out << "fault: version " << header.version << " is not supported (only 2 is)\n";
    sound = false;
  }

  char titles[96];
  std::snprintf(titles, sizeof(titles), "  %5s  %10s  %-7s  %10s  %10s\n", "#", "offset", "method",
                "payload", "piece");
  out << "chunks:\n" << titles;
  uint64_t offset = kContainerHeaderSize;
  uint64_t chunks = 0;
  uint64_t payloadTotal = 0;
  uint64_t pieceTotal = 0;
  while (offset + kChunkHeaderSize <= fileSize) {
    uint8_t chunkBytes[kChunkHeaderSize];
    if (!in.read(reinterpret_cast<char*>(chunkBytes), kChunkHeaderSize)) break;
    const ChunkHeader chunk = tarvolk::ReadChunkHeader(chunkBytes);
    const auto payloadLength = static_cast<uint32_t>(chunk.payloadLength);
    char line[96];
    std::snprintf(line, sizeof(line), "  %5" PRIu64 "  %10" PRIu64 "  %-7s  %10" PRIu32
                                      "  %10" PRId32 "\n",
                  chunks, offset, MethodName(chunk.method), payloadLength, chunk.pieceLength);
    out << line;
    ++chunks;
    if (chunk.method != tarvolk::kMethodStored && chunk.method != tarvolk::kMethodLzss) {
      out << "fault: chunk " << chunks - 1 << " has the unknown method " << chunk.method << "\n";
      return false;
    }
    if (payloadLength > static_cast<uint32_t>(tarvolk::kLzssAreaSize)) {
      out << "fault: chunk " << chunks - 1 << " claims " << payloadLength
          << " payload bytes, more than a piece of 65520 can need\n";
      return false;
    }
    offset += kChunkHeaderSize;
    if (offset + payloadLength > fileSize) {
      out << "fault: chunk " << chunks - 1 << " runs " << offset + payloadLength - fileSize
          << " bytes past the end of the file\n";
      return false;
    }
    offset += payloadLength;
    payloadTotal += payloadLength;
    if (chunk.pieceLength > 0) pieceTotal += static_cast<uint32_t>(chunk.pieceLength);
    if (!in.seekg(static_cast<std::streamoff>(offset))) break;
  }
  if (offset < fileSize) {
    out << "note: " << fileSize - offset << " bytes after the last chunk are ignored\n";
  }
  out << "chunk count:    " << chunks << "\n";
  if (payloadTotal != static_cast<uint32_t>(header.payloadTotal)) {
    out << "note: the chunks hold " << payloadTotal << " payload bytes, the header says "
        << header.payloadTotal << "\n";
  }
  if (pieceTotal != static_cast<uint32_t>(header.sourceSize)) {
    out << "note: the chunks hold " << pieceTotal << " source bytes, the header says "
        << header.sourceSize << "\n";
  }
  if (header.sourceSize > 0) {
    char ratio[64];
    std::snprintf(ratio, sizeof(ratio), "%.1f%% of the source (%" PRIu64 " / %" PRId32 ")",
                  100.0 * static_cast<double>(fileSize) / header.sourceSize, fileSize,
                  header.sourceSize);
    out << "ratio:          " << ratio << "\n";
  } else {
    out << "ratio:          - (empty source)\n";
  }
  return sound;
}

}  // namespace qz
