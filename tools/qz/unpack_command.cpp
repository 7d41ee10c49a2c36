// qz unpack: the program's restore (tools/qz/operations.h) into a named destination; or, for a
// container on standard input and for standard output, the stream restore
// (tools/qz/chunk_pipeline.h), which writes each piece as soon as it has been checked.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "codec/container_faults.h"
#include "codec/container_format.h"
#include "codec/lzss.h"
#include "codec/operation_steps.h"
#include "codec/restore_steps.h"
#include "files/safe_destination.h"
#include "files/slot_table.h"
#include "program/string_numbers.h"
#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"
#include "tools/qz/commands.h"
#include "tools/qz/console.h"
#include "tools/qz/default_names.h"
#include "tools/qz/english_lines.h"
#include "tools/qz/existing_destination.h"
#include "tools/qz/fault_messages.h"
#include "tools/qz/forced_replacement.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/operations.h"
#include "tools/qz/program_host.h"
#include "tools/qz/progress.h"
#include "tools/qz/report.h"
#include "tools/qz/standard_streams.h"

namespace qz {

namespace {

// How standard input is named in every line about it.
constexpr char kStandardInputShown[] = "stdin";

// The header of the container at the host path `containerHost`, when it has a whole one that
// begins with "QZ".
bool ReadHeaderOf(const std::string& containerHost, tarvolk::ContainerHeader* header) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(containerHost, error)) return false;  // a FIFO would wait
  std::ifstream in(containerHost, std::ios::binary);
  uint8_t bytes[tarvolk::kContainerHeaderSize];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof(bytes))) return false;
  *header = tarvolk::ReadContainerHeader(bytes);
  return header->magic[0] == 'Q' && header->magic[1] == 'Z';
}

// The restore's newer-destination rule, so that qz can tell "nothing to do" from a restore:
// the operation gives the recorded size either way.
bool RestoreIsUpToDate(const std::string& containerHost, const std::string& destinationDos) {
  tarvolk::ContainerHeader header{};
  if (!ReadHeaderOf(containerHost, &header)) return false;
  return tarvolk::IsRestoredAlready(destinationDos.c_str(), header);
}

// Says that the container typed `container` is not there, or not a file that can be read, as
// the restore itself says it (it would with -o): it has no recorded name to be asked for.
bool RefuseMissingOrUnreadable(const std::string& container) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(container, error);
  qorwin::WORD number = 0;
  if (!std::filesystem::exists(status)) {
    number = tarvolk::kMessageNotFound;
  } else if (!std::filesystem::is_regular_file(status) ||
             !std::ifstream(container, std::ios::binary).is_open()) {
    number = tarvolk::kMessageCannotRead;
  } else {
    return false;
  }
  SetUpProgram();
  WriteLine(CurrentLanguage() == Language::kJapanese ? CatalogueLine(number, container)
                                                     : EnglishMessageLine(number, container));
  return true;
}

// The destination of a container typed without one: its name without ".qz", else the name
// recorded in it, beside it. Empty after saying why there is none.
std::string DefaultDestination(const std::string& container) {
  const std::string stripped = NameWithoutSuffix(container);
  if (!stripped.empty()) return stripped;
  if (RefuseMissingOrUnreadable(container)) return "";
  tarvolk::ContainerHeader header{};
  if (!ReadHeaderOf(container, &header)) {
    Fail(container +
         ": not a QZ container, so it records no name to restore to \u2014 give one with -o");
    return "";
  }
  std::string name;
  std::string why;
  if (!RecordedFileName(header, &name, &why)) {
    Fail(container + ": " + why + " \u2014 give the restored file a name with -o");
    return "";
  }
  return BesideFile(container, name);
}

// The restore of the container `containerDos` (typed `container`, read at `containerHost`)
// into `targetDos` (typed `target`), which `replacement` says what to do with.
int UnpackNamed(const Options& options, const std::string& containerDos,
                const std::string& container, const std::string& containerHost,
                const std::string& targetDos, const std::string& target, Replacement replacement) {
  ShowNameAs(containerDos, container);
  ShowDestinationAs(targetDos, target);
  const bool upToDate = RestoreIsUpToDate(containerHost, targetDos);
  const bool forced = upToDate && replacement == Replacement::kReplace;
  int32_t result = 0;
  {
    tarvolk::ContainerHeader header{};
    const uint64_t recordedSize =
        ReadHeaderOf(containerHost, &header) && header.sourceSize > 0
            ? static_cast<uint64_t>(header.sourceSize)
            : 0;
    Progress progress(target, recordedSize, options.verbosity == Verbosity::kNormal);
    progress.FollowWrites();
    if (forced) {
      result = ReplaceEvenIfUpToDate(targetDos, target, [&](const std::string& freshDos) {
        return RunUnpack(containerDos, freshDos, ThreadsFor(options.threads));
      });
    } else {
      // Also when up to date: the restore still checks the container's header.
      result = RunUnpack(containerDos, targetDos, ThreadsFor(options.threads));
    }
  }
  if (result < 0) return kExitFailure;
  if (upToDate && !forced) {
    Say(target + " is up to date (as new as the date recorded in " + container +
        "); nothing to do");
    return kExitSuccess;
  }
  Say("restored " + target + " from " + container + " (" + std::to_string(result) + " bytes)");
  return kExitSuccess;
}

// The restored bytes of `container` ("-" for standard input) to standard output, as they come.
int UnpackToStandardOutput(const Options& options, const std::string& container) {
  InputFile input;
  if (!input.Open(container)) return kExitFailure;
  const std::string shown = container == "-" ? kStandardInputShown : container;
  SetUpProgram();
  WidenStandardPipes();
  ForgetShownNames();
  ChunkReader reader(input.fd(), input.size());
  // Between two pipes (tar's decompressor, a pipeline) qz draws no progress line: the program
  // on the other side may write to the same terminal.
  Progress progress(shown, 0,
                    options.verbosity == Verbosity::kNormal && container != "-");
  int writeError = 0;
  const UnpackOutcome outcome = UnpackStream(
      reader, ThreadsFor(options.threads),
      [&](const uint8_t* data, size_t length) {
        if (WriteToStandardOutput(data, length)) return true;
        writeError = errno;
        return false;
      },
      &progress);
  if (outcome.sound()) return kExitSuccess;
  if (outcome.fault.fault == tarvolk::ContainerFault::kStoredPieceNotWritten ||
      outcome.fault.fault == tarvolk::ContainerFault::kPackedPieceNotWritten) {
    return Fail(std::string("stdout: write error: ") + std::strerror(writeError));
  }
  ShowFault(outcome.fault, shown);
  return kExitFailure;
}

// The restore of the container on standard input (`input`) into `targetDos` (typed `target`),
// which `replacement` says what to do with: the program's steps in the program's order (the
// destination no regular file: 66; the header's checks; the newer-destination rule, unless the
// destination is to be replaced whatever its date; the temporary file made: 66), then each
// piece written into the temporary file as soon as it has been checked, and the destination
// replaced only once the end has been checked too (the restored size, the check value). A
// damaged container leaves the destination as it was. Nothing of the input is kept but the
// chunks in flight.
int RestoreStream(const Options& options, InputFile& input, const std::string& targetDos,
                  const std::string& target, Replacement replacement) {
  const char* destination = targetDos.c_str();
  if (tarvolk::IsUnreplaceable(destination)) {
    tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageCreateFailed, destination);
    return kExitFailure;
  }
  tarvolk::RestoreFiles files;
  ChunkReader reader(input.fd(), input.size());
  tarvolk::ReadFault fault = reader.ReadHeader();
  if (fault.IsFault()) {
    tarvolk::FailRestoring(nullptr, files, fault, kStandardInputShown, destination);
    return kExitFailure;
  }
  if (replacement != Replacement::kReplace &&
      tarvolk::IsRestoredAlready(destination, reader.header())) {
    Say(target + " is up to date (as new as the date recorded in " + kStandardInputShown +
        "); nothing to do");
    return kExitSuccess;
  }
  // A pipe has no access of its own: the restored file gets the usual bits.
  tarvolk::SafeDestination restored;
  if (restored.Begin(destination, nullptr)) {
    files.destination = tarvolk::OpenInFreeSlot(restored.TemporaryName(), qorwin::OF_WRITE);
    if (files.destination != tarvolk::kNoSlot && tarvolk::SlotFileSize(files.destination) != 0) {
      files.Close();
    }
  }
  if (files.destination == tarvolk::kNoSlot) {
    fault = tarvolk::ReadFault{};
    fault.fault = tarvolk::ContainerFault::kDestinationNotCreated;
    tarvolk::FailRestoring(nullptr, files, fault, kStandardInputShown, destination);
    return kExitFailure;
  }
  UnpackOutcome outcome;
  {
    Progress progress(target, 0, options.verbosity == Verbosity::kNormal);
    outcome = UnpackChunks(
        reader, ThreadsFor(options.threads),
        [&files](const uint8_t* data, size_t length) {
          const auto count = static_cast<qorwin::UINT>(length);
          return tarvolk::WriteSlot(files.destination, data, count) == count;
        },
        &progress);
  }
  if (!outcome.sound()) {
    tarvolk::FailRestoring(nullptr, files, outcome.fault, kStandardInputShown, destination);
    return kExitFailure;
  }
  files.Close();
  // The restored file takes the date recorded in the header, and the destination's place.
  if (!tarvolk::FinishDestination(nullptr, restored, destination,
                                  tarvolk::DecimalToDosDate(reader.header().sourceDate),
                                  tarvolk::DecimalToDosTime(reader.header().sourceTime))) {
    return kExitFailure;
  }
  Say("restored " + target + " from " + kStandardInputShown + " (" +
      std::to_string(outcome.restored) + " bytes)");
  return kExitSuccess;
}

// A container on standard input restored into `target` as it comes (RestoreStream).
int UnpackFromStandardInput(const Options& options, const std::string& target) {
  InputFile input;
  if (!input.Open("-")) return kExitFailure;
  WidenStandardPipes();
  CommandPaths paths;
  std::string targetDos;
  if (!paths.ToDosPath(target, &targetDos)) return kExitFailure;
  SetUpProgram();
  ForgetShownNames();
  ShowDestinationAs(targetDos, target);
  if (RefuseStandardInputItself(target)) return kExitFailure;
  const Replacement replacement = DecideReplacement(options, target);
  if (replacement == Replacement::kRefused) return kExitFailure;
  return RestoreStream(options, input, targetDos, target, replacement);
}

}  // namespace

int UnpackOne(const Options& options, const std::string& container,
              const std::string& destination) {
  if (options.toStandardOutput || (container == "-" && destination.empty())) {
    return UnpackToStandardOutput(options, container);
  }
  if (container == "-") return UnpackFromStandardInput(options, destination);
  std::error_code error;
  if (std::filesystem::is_directory(container, error)) {
    return Fail(container + ": is a directory \u2014 -r restores the containers in it");
  }
  const std::string target = destination.empty() ? DefaultDestination(container) : destination;
  if (target.empty()) return kExitFailure;
  CommandPaths paths;
  std::string containerDos;
  std::string targetDos;
  if (!paths.ToDosPath(container, &containerDos) || !paths.ToDosPath(target, &targetDos)) {
    return kExitFailure;
  }
  SetUpProgram();
  ForgetShownNames();
  if (RefuseItsOwnSource(containerDos, targetDos, target, "the container")) return kExitFailure;
  const Replacement replacement = DecideReplacement(options, target);
  if (replacement == Replacement::kRefused) return kExitFailure;
  return UnpackNamed(options, containerDos, container, container, targetDos, target, replacement);
}

}  // namespace qz
