// qz: the program's compress and restore operations for a terminal, with the conventions of
// gzip, lz4 and zstd. Host paths are taken into the DOS namespace of the drive table and the
// operations run exactly as the program runs them; each message box they show becomes one
// line on standard error.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tools/qz/arguments.h"
#include "tools/qz/commands.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/message_language.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/operand_files.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"
#include "tools/qz/standard_streams.h"

namespace {

int UsageError(const std::string& error) {
  std::fprintf(stderr, "qz: %s\nTry 'qz --help'.\n", qz::Escaped(error).c_str());
  return qz::kExitUsage;
}

// Every file of the command line in turn, each on its own: a failure is reported and the next
// file is done all the same; the status is a failure when any failed.
int RunFiles(const qz::Options& options) {
  bool allListed = true;
  const std::vector<std::string> files = qz::OperandFiles(options, &allListed);
  if (options.command == qz::Command::kPack && options.toStandardOutput && files.size() > 1) {
    return UsageError("option '-c' writes one container: pack takes one FILE");
  }
  int status = allListed ? qz::kExitSuccess : qz::kExitFailure;
  switch (options.command) {
    case qz::Command::kPack:
    case qz::Command::kUnpack: {
      const auto runOne = options.command == qz::Command::kPack ? qz::PackOne : qz::UnpackOne;
      for (const std::string& file : files) {
        if (runOne(options, file, options.output) != qz::kExitSuccess) status = qz::kExitFailure;
      }
      return status;
    }
    case qz::Command::kTest:
      return qz::TestAll(options, files) != qz::kExitSuccess ? qz::kExitFailure : status;
    case qz::Command::kInfo:
      return qz::InfoAll(options, files) != qz::kExitSuccess ? qz::kExitFailure : status;
    case qz::Command::kNone:
      break;
  }
  return qz::kExitUsage;
}

// With no file named, qz works on standard input, as gzip and zstd do, unless it is a terminal
// (a person who typed only "qz" gets the short usage): pack and unpack then write to standard
// output (or -o), as tar runs its compressor. The one place that decides.
int RunWithoutFiles(qz::Options options) {
  if (::isatty(STDIN_FILENO) == 1) {
    std::fputs(qz::ShortUsageText(), stderr);
    return qz::kExitUsage;
  }
  switch (options.command) {
    case qz::Command::kPack:
    case qz::Command::kUnpack:
    case qz::Command::kTest:
      options.files = {"-"};
      return RunFiles(options);
    case qz::Command::kInfo:
    case qz::Command::kNone:
      break;
  }
  return UsageError("info takes at least one FILE");
}

// The whole command line, done: the exit status.
int Run(int argc, char** argv) {
  // Before any other thread, so that every thread leaves the ending signals to their watcher.
  qz::WatchEndingSignals();
  qorwin::IgnoreFileSizeLimitSignal();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  qz::Options options;
  std::string error;
  switch (qz::ParseArguments(arguments, &options, &error)) {
    case qz::Parsed::kHelp:
      std::fputs(qz::UsageText(), stdout);
      return qz::kExitSuccess;
    case qz::Parsed::kVersion:
      std::fputs(qz::VersionText().c_str(), stdout);
      return qz::kExitSuccess;
    case qz::Parsed::kUsageError:
      return UsageError(error);
    case qz::Parsed::kRun:
      break;
  }
  qz::SetVerbosity(options.verbosity);
  if (options.sync) qorwin::SetDurableReplacement(true);
  qz::StartMessageLines(options.verbosity, qz::LanguageOfEnvironment());
  if (options.files.empty()) return RunWithoutFiles(options);
  return RunFiles(options);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes the number of a closed standard stream.
  qz::HoldClosedStandardStreams();
  const int status = Run(argc, argv);
  // Lines, a listing or the usage that could not be written fail the command, as in gzip.
  if (!qz::FinishStandardOutput() && status == qz::kExitSuccess) return qz::kExitFailure;
  return status;
}
