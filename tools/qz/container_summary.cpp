/*
 * Decodes a whole container from a stream without writing its bytes anywhere, and gathers what was
 * found into a ContainerSummary. The stream is wrapped as a container input for a ChunkReader,
 * UnpackStream drives that reader to the end or the first fault, and the summary is then filled
 * from the outcome, the reader's header and its chunk table. The table has to be switched on
 * before the reading starts, as chunks read earlier are not kept. The verdict follows from the
 * fault and the check mark alone.
 */
#include "tools/qz/container_summary.h"

#include <optional>

#include "codec/container_reading.h"
#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

// `in` as a container's input, of which no more than `left` bytes are read.
struct StreamSource {
  std::istream* in;
  // Counts down with every read, and bounds the next one.
  uint64_t left;

  // A request is cut to what is left: with 10 bytes left, one for 32 gives 10 and the next gives
  // 0, the end. A stream that ends early also gives a short count and then 0, so only bad() is
  // taken as a read error, not the fail state that a short read sets.
  static int32_t Read(void* source, uint8_t* data, int32_t count) {
    StreamSource& stream = *static_cast<StreamSource*>(source);
    auto wanted = static_cast<uint64_t>(count);
    if (stream.left < wanted) wanted = stream.left;
    stream.in->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(wanted));
    if (stream.in->bad()) return -1;
    const auto got = static_cast<uint64_t>(stream.in->gcount());
    stream.left -= got;
    return static_cast<int32_t>(got);
  }
};

}  // namespace

// A fault outweighs the mark. Without one, a damaged mark counts like an absent one: there is no
// value to verify by.
Verdict ContainerSummary::verdict() const {
  if (fault.IsFault()) return Verdict::kDamaged;
  return mark == tarvolk::CheckMark::kPresent ? Verdict::kSound : Verdict::kNotVerified;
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

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kSound:
      return "sound";
    case Verdict::kNotVerified:
      return "not verified";
    case Verdict::kDamaged:
      break;
  }
  return "damaged";
}

// The loop is bounded by the field as well as by the zero, so a name that fills the whole field
// needs no zero after it.
std::string ShownSourceName(const tarvolk::ContainerHeader& header) {
  std::string name;
  for (char c : header.sourceName) {
    if (c == '\0') break;
    name.push_back(c);
  }
  return ShownCp932(name);
}

ContainerSummary SummarizeContainer(std::istream& in, uint64_t fileSize, int threads) {
  ContainerSummary summary;
  summary.fileSize = fileSize;
  // The reader's input points at this local, so it must outlive the reader; being declared first,
  // it is destroyed last.
  StreamSource source{&in, fileSize};
  ChunkReader reader(tarvolk::ContainerInput{StreamSource::Read, &source}, fileSize);
  reader.KeepChunkTable();
  // The sink takes everything and drops it, so no fault can come from writing.
  const UnpackOutcome outcome =
      UnpackStream(reader, threads, [](const uint8_t*, size_t) { return true; }, nullptr);
  summary.fault = outcome.fault;
  summary.restored = outcome.restored;

  // The header's fields are worth showing once it was read whole and begins with "QZ".
  const tarvolk::ContainerFault fault = outcome.fault.fault;
  // The test is by exclusion: any other fault, even one in a header field, still leaves a header
  // to show.
  summary.headerRead = fault != tarvolk::ContainerFault::kHeaderUnreadable &&
                       fault != tarvolk::ContainerFault::kHeaderCutShort &&
                       fault != tarvolk::ContainerFault::kMagicMissing;
  if (!summary.headerRead) return summary;
  summary.header = reader.header();
  summary.mark = tarvolk::FindCheckMark(summary.header, &summary.checkValue,
                                        &summary.markBitsDiffering);
  summary.headerSound = tarvolk::StageOf(fault) != tarvolk::FaultStage::kHeader;

  // The chunks read ahead past the one at fault are not shown: the restore stops there.
  const std::vector<tarvolk::ContainerChunk>& table = reader.chunkTable();
  size_t shown = table.size();
  // A negative chunk number belongs to no chunk and leaves the whole table shown. A fault in chunk
  // 2 with six chunks read ahead shows three, numbers 0 to 2.
  if (outcome.fault.chunk >= 0 && static_cast<size_t>(outcome.fault.chunk) < shown) {
    shown = static_cast<size_t>(outcome.fault.chunk) + 1;
  }
  // Starting behind the header makes the stray bytes come out right for a container with no chunks
  // as well.
  uint64_t end = tarvolk::kContainerHeaderSize;
  for (size_t i = 0; i < shown; ++i) {
    const tarvolk::ChunkHeader& chunk = table[i].header;
    const auto payloadLength = static_cast<uint32_t>(chunk.payloadLength);
    summary.chunks.push_back(
        {static_cast<uint64_t>(table[i].offset), chunk.method, payloadLength, chunk.pieceLength});
    summary.payloadTotal += payloadLength;
    // A negative piece length stays visible in its entry but adds nothing to the total.
    if (chunk.pieceLength > 0) summary.pieceTotal += static_cast<uint32_t>(chunk.pieceLength);
    end = static_cast<uint64_t>(table[i].offset) + tarvolk::kChunkHeaderSize + payloadLength;
  }
  if (outcome.fault.IsFault()) return summary;

  // What the restore does not read, but a person may want to know.
  if (end < fileSize) summary.strayBytes = fileSize - end;
  // The sums are kept in 64 bits, so chunks that come to more than 32 bits hold cannot wrap round
  // to the header's number.
  if (summary.payloadTotal != static_cast<uint32_t>(summary.header.payloadTotal)) {
    summary.notes.push_back("the chunks hold " + std::to_string(summary.payloadTotal) +
                            " payload bytes, the header says " +
                            std::to_string(summary.header.payloadTotal));
  }
  if (summary.pieceTotal != static_cast<uint32_t>(summary.header.sourceSize)) {
    summary.notes.push_back("the chunks' piece lengths come to " +
                            std::to_string(summary.pieceTotal) + " bytes, the header says " +
                            std::to_string(summary.header.sourceSize));
  }
  return summary;
}

}  // namespace qz
