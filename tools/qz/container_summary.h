// What `qz info` finds in a container file, read and decoded through the restore's own stages
// (tools/qz/chunk_pipeline.h), with nothing written: the header's fields, the check value, the
// chunk table, the fault the restore would refuse the container for, and the verdict. The text
// and JSON listings are written from it.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "codec/container_faults.h"
#include "codec/container_format.h"

namespace qz {

struct ChunkEntry {
  uint64_t offset = 0;  // of the chunk header in the file
  uint16_t method = 0;
  uint32_t payloadLength = 0;
  int32_t pieceLength = 0;
};

// What the checks say of a container as a whole.
enum class Verdict {
  kSound,        // every check passed, the restored bytes verified against the check value
  kNotVerified,  // every check passed, but no check value is recorded to verify the bytes by
  kDamaged,      // a check failed: the restore refuses it
};

struct ContainerSummary {
  uint64_t fileSize = 0;
  bool headerRead = false;   // the file holds a whole header that begins with "QZ"
  bool headerSound = false;  // and the header passed every check: its chunks were read
  tarvolk::ContainerHeader header{};
  tarvolk::CheckMark mark = tarvolk::CheckMark::kAbsent;
  uint32_t checkValue = 0;      // the recorded check value, for CheckMark::kPresent
  int32_t markBitsDiffering = 0;  // for CheckMark::kDamaged
  // The chunks read, in order, up to and with the one at fault.
  std::vector<ChunkEntry> chunks;
  tarvolk::ReadFault fault;   // the first fault, as the restore meets it; kNone when none
  uint64_t restored = 0;      // bytes the pieces came to, once every one was checked
  uint64_t payloadTotal = 0;  // over the chunks read
  uint64_t pieceTotal = 0;
  uint64_t strayBytes = 0;    // after the last chunk, too few for a chunk header
  std::vector<std::string> notes;  // where the chunks differ from the header's totals

  Verdict verdict() const;
};

// Reads the container from `in`, whose length is `fileSize` bytes, never more than that, and
// decodes every piece on `threads` threads (as the restore's chunk pipeline takes them).
ContainerSummary SummarizeContainer(std::istream& in, uint64_t fileSize, int threads = 1);

// The method's name in listings: "stored", "lzss" or "unknown".
const char* MethodName(uint16_t method);

// The verdict's word in listings: "sound", "not verified" or "damaged".
const char* VerdictName(Verdict verdict);

// The recorded name as qz shows it: UTF-8 where it has a Shift-JIS reading, control
// characters and unreadable bytes escaped (tools/qz/shown_text.h).
std::string ShownSourceName(const tarvolk::ContainerHeader& header);

}  // namespace qz
