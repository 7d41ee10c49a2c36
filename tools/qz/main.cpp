// qz: the program's compress and restore operations for a terminal, with the conventions of
// gzip, lz4 and zstd. Host paths are taken into the DOS namespace of the drive table and the
// operations run exactly as the program runs them; each message box they show becomes one
// line on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tools/qz/arguments.h"
#include "tools/qz/commands.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"

namespace {

// pack and unpack: one SRC and perhaps a DST, or with -m every file a source to its default
// name, going on after a failure.
int RunWriting(const qz::Options& options) {
  const auto runOne = options.command == qz::Command::kPack ? qz::PackOne : qz::UnpackOne;
  if (!options.severalSources) {
    return runOne(options, options.files[0], options.files.size() > 1 ? options.files[1] : "");
  }
  int status = qz::kExitSuccess;
  for (const std::string& source : options.files) {
    if (runOne(options, source, "") != qz::kExitSuccess) status = qz::kExitFailure;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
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
      std::fprintf(stderr, "qz: %s\nTry 'qz --help'.\n", qz::Escaped(error).c_str());
      return qz::kExitUsage;
    case qz::Parsed::kRun:
      break;
  }
  qz::SetVerbosity(options.verbosity);
  if (options.sync) qorwin::SetDurableReplacement(true);
  qz::StartMessageLines(options.verbosity);
  switch (options.command) {
    case qz::Command::kPack:
    case qz::Command::kUnpack:
      return RunWriting(options);
    case qz::Command::kTest:
      return qz::TestAll(options);
    case qz::Command::kInfo:
      return qz::InfoAll(options);
    case qz::Command::kNone:
      break;
  }
  return qz::kExitUsage;
}
