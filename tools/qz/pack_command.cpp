// qz pack: the program's compress (tools/qz/operations.h) into the destination, to its default
// name, or into a container of qz's own that is then copied to standard output; standard input
// ('-') is packed as a stream (tools/qz/stream_pack.h).
#include <filesystem>
#include <system_error>

#include "platform/kernel/kernel.h"
#include "tools/qz/commands.h"
#include "tools/qz/default_names.h"
#include "tools/qz/existing_destination.h"
#include "tools/qz/forced_replacement.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/operations.h"
#include "tools/qz/program_host.h"
#include "tools/qz/progress.h"
#include "tools/qz/report.h"
#include "tools/qz/standard_streams.h"
#include "tools/qz/stream_pack.h"
#include "tools/qz/work_directory.h"

namespace qz {

namespace {

// The program's compress answers a missing source with "nothing to do"; a person who names
// one wants to hear that it is not there.
bool SourceIsThere(const std::string& source, const std::string& sourceDos) {
  std::error_code error;
  if (std::filesystem::is_directory(source, error)) {
    Fail(source + ": is a directory \u2014 -r packs the files in it");
    return false;
  }
  qorwin::OFSTRUCT info{};
  if (qorwin::OpenFile(sourceDos.c_str(), &info, qorwin::OF_EXIST) == qorwin::HFILE_ERROR) {
    Fail(source + ": no such file, or it cannot be read \u2014 check the name");
    return false;
  }
  return true;
}

// The encoder's level that -1 to -9 or --exact chose.
tarvolk::LzssLevel LevelOf(const Options& options) {
  return tarvolk::LevelNumbered(options.level);
}

uint64_t SizeOf(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

int PackToStandardOutput(const Options& options, const std::string& source) {
  if (OutputIsTerminal()) {
    return Fail("refusing to write a container to a terminal (redirect standard output)");
  }
  CommandPaths paths;
  std::string sourceDos;
  if (!paths.ToDosPath(source, &sourceDos)) return kExitFailure;
  SetUpProgram();
  if (!SourceIsThere(source, sourceDos)) return kExitFailure;
  // The header needs the final totals, which are known only at the end: the container is made
  // whole in a file of qz's own first.
  WorkDirectory scratch;
  if (!scratch.MakeForScratch()) return kExitFailure;
  const std::string containerDos = scratch.DosPath("STDOUT.QZ");
  ForgetShownNames();
  ShowNameAs(sourceDos, source);
  // A failure to write names where the container is made: it is $TMPDIR that is full.
  ShowDestinationAs(containerDos, "stdout (its container is built first in " +
                                      scratch.HostPath("STDOUT.QZ") + ")");
  int32_t result = 0;
  {
    Progress progress(source, SizeOf(source), options.verbosity == Verbosity::kNormal);
    progress.FollowReadsOf(ResolvedHostPath(source));
    result = RunPack(sourceDos, containerDos, ThreadsFor(options.threads), LevelOf(options));
  }
  if (result < 0) return kExitFailure;
  if (result == 0) return Fail(source + ": its date cannot be read, so nothing was packed");
  if (!CopyToStandardOutput(scratch.HostPath("STDOUT.QZ"))) return kExitFailure;
  // Standard output carries the data: as gzip, nothing more is said unless asked.
  if (CurrentVerbosity() == Verbosity::kVerbose) {
    Say("packed " + source + " to standard output (" + std::to_string(result) + " bytes)");
  }
  return kExitSuccess;
}

}  // namespace

int PackOne(const Options& options, const std::string& source, const std::string& destination) {
  if (source == "-") return PackStandardInput(options, destination);
  if (options.toStandardOutput) return PackToStandardOutput(options, source);
  const std::string target = destination.empty() ? PackedName(source) : destination;
  CommandPaths paths;
  std::string sourceDos;
  std::string targetDos;
  if (!paths.ToDosPath(source, &sourceDos) || !paths.ToDosPath(target, &targetDos)) {
    return kExitFailure;
  }
  SetUpProgram();
  if (!SourceIsThere(source, sourceDos)) return kExitFailure;
  if (RefuseItsOwnSource(sourceDos, targetDos, target, "the file to pack")) return kExitFailure;
  const Replacement replacement = DecideReplacement(options, target);
  if (replacement == Replacement::kRefused) return kExitFailure;
  ForgetShownNames();
  ShowNameAs(sourceDos, source);
  ShowDestinationAs(targetDos, target);
  int32_t result = 0;
  {
    Progress progress(source, SizeOf(source), options.verbosity == Verbosity::kNormal);
    progress.FollowReadsOf(ResolvedHostPath(source));
    // The program's compress does nothing when the destination is as new as the source; a
    // destination to be replaced whatever its date is then made afresh and put in its place.
    result = RunPack(sourceDos, targetDos, ThreadsFor(options.threads), LevelOf(options));
    if (result == 0 && replacement == Replacement::kReplace) {
      result = ReplaceEvenIfUpToDate(targetDos, target, [&](const std::string& freshDos) {
        return RunPack(sourceDos, freshDos, ThreadsFor(options.threads), LevelOf(options));
      });
    }
  }
  if (result < 0) return kExitFailure;
  if (result == 0 && replacement == Replacement::kUpdate) {
    Say(target + " is up to date (as new as " + source + "); nothing to do");
    return kExitSuccess;
  }
  if (result == 0) return Fail(target + " was not made: the date of " + source + " cannot be read");
  Say("packed " + source + " into " + target + " (" + std::to_string(result) + " bytes)");
  return kExitSuccess;
}

}  // namespace qz
