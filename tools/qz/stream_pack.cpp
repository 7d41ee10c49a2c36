#include "tools/qz/stream_pack.h"

#include <unistd.h>

#include <cstring>
#include <optional>

#include "codec/container_format.h"
#include "codec/container_writing.h"
#include "codec/file_dates.h"
#include "codec/lzss.h"
#include "codec/newer_destination.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "program/string_numbers.h"
#include "tools/qz/existing_destination.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/operations.h"
#include "tools/qz/piece_pipeline.h"
#include "tools/qz/program_host.h"
#include "tools/qz/progress.h"
#include "tools/qz/report.h"
#include "tools/qz/standard_output_container.h"
#include "tools/qz/standard_streams.h"
#include "tools/qz/stream_pieces.h"
#include "tools/qz/stream_record.h"

namespace qz {

namespace {

// How the stream is named in every line about it.
constexpr char kStreamShown[] = "stdin";

// What the stream's container records before its first piece is read, and the moment it
// stands for in DOS form, for the container file's own date.
struct StreamStart {
  tarvolk::ContainerHeader header{};
  qorwin::WORD dosDate = 0;
  qorwin::WORD dosTime = 0;
};

StreamStart StartOfStream(const Options& options, const std::string& destination) {
  StreamStart start;
  start.header = tarvolk::NewContainerHeader();
  CurrentDosStamp(&start.dosDate, &start.dosTime);
  start.header.sourceDate = tarvolk::DosDateToDecimal(start.dosDate);
  start.header.sourceTime = tarvolk::DosTimeToDecimal(start.dosTime);
  const std::string recorded = RecordedNameOf(StreamName(options.name, destination));
  tarvolk::SetSourceName(start.header, recorded.c_str());
  return start;
}

// The header once every piece has been written: the size of the stream, the totals of its
// chunks and the check value of its bytes.
void CompleteHeader(tarvolk::ContainerHeader& header, const StreamPieces& pieces,
                    const tarvolk::ContainerTotals& totals, uint32_t checkValue) {
  header.sourceSize = static_cast<int32_t>(pieces.total());
  header.payloadTotal = totals.payloadTotal;
  header.containerSize = totals.containerSize;
  tarvolk::SetCheckMark(header, checkValue);
}

// Standard input redirected from a file that holds more than a container can: refused before
// a byte of it is read. A pipe is counted as it is read.
bool StandardInputIsTooLarge() {
  const std::optional<uint64_t> size = StandardInputSize();
  return size && *size > static_cast<uint64_t>(tarvolk::kLargestSource);
}

void RefuseAsTooLarge() {
  tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageTooLarge, kStreamShown);
}

// Says why the stream's pieces stopped before its end.
void ReportStop(const StreamPieces& pieces) {
  if (pieces.stop() == StreamPieces::Stop::kTooLarge) {
    RefuseAsTooLarge();
    return;
  }
  Fail(std::string(kStreamShown) + ": read error: " + std::strerror(pieces.error()));
}

// Appends the chunk of one piece to `output`, as the compress appends it to a file, and adds
// it to `totals`.
bool AppendChunk(StandardOutputContainer& output, const uint8_t* piece, int32_t pieceLength,
                 const uint8_t* packed, int32_t packedLength, tarvolk::ContainerTotals& totals) {
  tarvolk::ChunkHeader chunk{};
  chunk.pieceLength = pieceLength;
  // The encoder refused the piece: it is stored as it stands.
  const bool stored = packedLength == 0;
  chunk.method = stored ? tarvolk::kMethodStored : tarvolk::kMethodLzss;
  chunk.payloadLength = stored ? pieceLength : packedLength;
  uint8_t chunkBytes[tarvolk::kChunkHeaderSize];
  tarvolk::WriteChunkHeader(chunk, chunkBytes);
  if (!output.Append(chunkBytes, sizeof(chunkBytes)) ||
      !output.Append(stored ? piece : packed, static_cast<size_t>(chunk.payloadLength))) {
    return false;
  }
  totals.payloadTotal += chunk.payloadLength;
  totals.containerSize += tarvolk::kChunkHeaderSize + chunk.payloadLength;
  return true;
}

int PackToStandardOutput(const Options& options, StreamStart& start) {
  if (OutputIsTerminal()) {
    return Fail("refusing to write a container to a terminal (redirect standard output)");
  }
  if (StandardInputIsTooLarge()) {
    RefuseAsTooLarge();
    return kExitFailure;
  }
  // A regular file read and written at once would be overwritten before it is read.
  if (StandardInputIsStandardOutput()) {
    return Fail("stdout: is the file standard input reads, which is never replaced \u2014 "
                "write the container to another file");
  }
  uint8_t headerBytes[tarvolk::kContainerHeaderSize];
  tarvolk::WriteContainerHeader(start.header, headerBytes);
  StandardOutputContainer output;
  if (!output.Begin(headerBytes)) return kExitFailure;

  StreamPieces pieces(STDIN_FILENO, tarvolk::kLargestSource);
  tarvolk::ContainerTotals totals;
  const PackedPieces packed = PackPieces(
      [&pieces](uint8_t* input) { return pieces.Read(input); },
      [&](const uint8_t* piece, int32_t pieceLength, const uint8_t* code, int32_t codeLength) {
        return AppendChunk(output, piece, pieceLength, code, codeLength, totals);
      },
      ThreadsFor(options.threads), tarvolk::LevelNumbered(options.level));
  if (packed.end != PiecesEnd::kAllWritten) {
    output.Abandon();
    if (packed.end == PiecesEnd::kReadFailed) ReportStop(pieces);
    return kExitFailure;
  }
  CompleteHeader(start.header, pieces, totals, packed.checkValue);
  tarvolk::WriteContainerHeader(start.header, headerBytes);
  if (!output.Finish(headerBytes)) return kExitFailure;
  // Standard output carries the data: as gzip, nothing more is said unless asked.
  if (CurrentVerbosity() == Verbosity::kVerbose) {
    Say(std::string("packed ") + kStreamShown + " to standard output (" +
        std::to_string(totals.containerSize) + " bytes)");
  }
  return kExitSuccess;
}

// The first steps of a pack into the file `target`, whose DOS path is `targetDos`, before its
// temporary file is made: gives false when the pack goes no further, with `*status` its exit
// status (success for a destination that is up to date).
bool MayPackInto(const Options& options, const std::string& target, const std::string& targetDos,
                 const StreamStart& start, int* status) {
  *status = kExitFailure;
  if (RefuseStandardInputItself(target)) return false;
  const Replacement replacement = DecideReplacement(options, target);
  if (replacement == Replacement::kRefused) return false;
  // A FIFO, a device or a directory is never replaced, as the compress refuses it.
  if (tarvolk::IsUnreplaceable(targetDos.c_str())) {
    tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageCreateFailed, targetDos.c_str());
    return false;
  }
  // The program's rule under -u: the stream is as new as the moment it is packed.
  int32_t date = 0;
  int32_t time = 0;
  tarvolk::ReadDecimalFileDate(targetDos.c_str(), &date, &time);
  if (replacement == Replacement::kUpdate &&
      tarvolk::IsAsNewAs(date, time, start.header.sourceDate, start.header.sourceTime)) {
    Say(target + " is up to date (as new as " + kStreamShown + "); nothing to do");
    *status = kExitSuccess;
    return false;
  }
  if (StandardInputIsTooLarge()) {
    RefuseAsTooLarge();
    return false;
  }
  return true;
}

// Makes the temporary file of the container for `destination` (a DOS path) in `container`,
// opens it into `files` and writes the first header of `start`: the header is written twice,
// as into every container, first with its totals at 0, so that a temporary file a crash left is
// refused by every reader. False after the message (66, or 78), with no file open.
bool BeginContainerFile(const char* destination, const StreamStart& start,
                        tarvolk::SafeDestination& container, tarvolk::PackFiles& files) {
  // A stream has no access of its own to give the container.
  if (container.Begin(destination, nullptr)) {
    files.container = tarvolk::OpenInFreeSlot(container.TemporaryName(), qorwin::OF_WRITE);
    if (files.container != tarvolk::kNoSlot && tarvolk::SlotFileSize(files.container) != 0) {
      files.Close();
    }
  }
  if (files.container == tarvolk::kNoSlot) {
    tarvolk::FailPacking(nullptr, files, tarvolk::kMessageCreateFailed, destination);
    return false;
  }
  uint8_t headerBytes[tarvolk::kContainerHeaderSize];
  tarvolk::WriteContainerHeader(start.header, headerBytes);
  if (tarvolk::WriteSlot(files.container, headerBytes, sizeof(headerBytes)) !=
      sizeof(headerBytes)) {
    tarvolk::FailPacking(nullptr, files, tarvolk::kMessageWriteFailed, destination);
    return false;
  }
  return true;
}

// After the last chunk: the header again, in place, with its totals and check value (reopening
// fails: 65; a short write: 79), as the compress finishes a container; then the container takes
// the date it records, and the destination's place (54). False after the message.
bool FinishContainerFile(const char* destination, const StreamStart& start,
                         tarvolk::SafeDestination& container, tarvolk::PackFiles& files) {
  uint8_t headerBytes[tarvolk::kContainerHeaderSize];
  tarvolk::WriteContainerHeader(start.header, headerBytes);
  files.Close();
  files.container = tarvolk::OpenInFreeSlot(container.TemporaryName(), qorwin::OF_READWRITE);
  if (files.container == tarvolk::kNoSlot) {
    tarvolk::FailPacking(nullptr, files, tarvolk::kMessageOpenFailed, destination);
    return false;
  }
  if (tarvolk::WriteSlot(files.container, headerBytes, sizeof(headerBytes)) !=
      sizeof(headerBytes)) {
    tarvolk::FailPacking(nullptr, files, tarvolk::kMessageCannotWrite, destination);
    return false;
  }
  files.Close();
  return tarvolk::FinishDestination(nullptr, container, destination, start.dosDate,
                                    start.dosTime);
}

int PackIntoFile(const Options& options, const std::string& target, StreamStart& start) {
  CommandPaths paths;
  std::string targetDos;
  if (!paths.ToDosPath(target, &targetDos)) return kExitFailure;
  ForgetShownNames();
  ShowDestinationAs(targetDos, target);
  int status = kExitFailure;
  if (!MayPackInto(options, target, targetDos, start, &status)) return status;

  // The container is written under a temporary name beside the destination, which it replaces
  // only once it is complete: every failure leaves the destination as it was, and the
  // temporary file goes when `container` does.
  const char* destination = targetDos.c_str();
  tarvolk::SafeDestination container;
  tarvolk::PackFiles files;
  if (!BeginContainerFile(destination, start, container, files)) return kExitFailure;

  StreamPieces pieces(STDIN_FILENO, tarvolk::kLargestSource);
  tarvolk::ContainerTotals totals;
  const char* failedName = nullptr;
  uint64_t written = 0;
  PackedPieces packed;
  {
    Progress progress(kStreamShown, StandardInputSize().value_or(0),
                      options.verbosity == Verbosity::kNormal);
    packed = PackPieces(
        [&pieces](uint8_t* input) { return pieces.Read(input); },
        [&](const uint8_t* piece, int32_t pieceLength, const uint8_t* code, int32_t codeLength) {
          if (!tarvolk::WriteChunk(destination, files, piece, pieceLength, code, codeLength,
                                   totals, &failedName)) {
            return false;
          }
          written += static_cast<uint64_t>(pieceLength);
          progress.Advance(written);
          return true;
        },
        ThreadsFor(options.threads), tarvolk::LevelNumbered(options.level));
  }
  switch (packed.end) {
    case PiecesEnd::kAllWritten:
      break;
    case PiecesEnd::kReadFailed:
      files.Close();
      ReportStop(pieces);
      return kExitFailure;
    case PiecesEnd::kWriteFailed:
      tarvolk::FailPacking(nullptr, files, tarvolk::kMessageWriteFailed, failedName);
      return kExitFailure;
  }
  CompleteHeader(start.header, pieces, totals, packed.checkValue);
  if (!FinishContainerFile(destination, start, container, files)) return kExitFailure;
  Say(std::string("packed ") + kStreamShown + " into " + target + " (" +
      std::to_string(totals.containerSize) + " bytes)");
  return kExitSuccess;
}

}  // namespace

int PackStandardInput(const Options& options, const std::string& destination) {
  SetUpProgram();
  WidenStandardPipes();
  StreamStart start = StartOfStream(options, destination);
  if (destination.empty()) return PackToStandardOutput(options, start);
  return PackIntoFile(options, destination, start);
}

}  // namespace qz
