// qz test: each container read and decoded through the restore's stages
// (tools/qz/chunk_pipeline.h), with nothing written; one line for each on standard output.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tools/qz/chunk_pipeline.h"
#include "tools/qz/chunk_reader.h"
#include "tools/qz/commands.h"
#include "tools/qz/console.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/fault_messages.h"
#include "tools/qz/operations.h"
#include "tools/qz/progress.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"
#include "tools/qz/standard_streams.h"

namespace qz {

namespace {

void PrintLine(const std::string& line) {
  ClearStatus();
  std::fputs((line + "\n").c_str(), stdout);
  // A reader that went away ends qz quietly, as SIGPIPE would.
  if (std::fflush(stdout) != 0 && errno == EPIPE) EndOnBrokenPipe();
}

// Gives true when `file` passes: a sound container, verified against its check value or, but
// with --strict, one that records none.
bool TestOne(const Options& options, const std::string& file) {
  const std::string shown = Escaped(file == "-" ? "stdin" : file);
  InputFile input;
  if (!input.Open(file)) {
    // Not damaged: what it holds was never seen. The reason is on standard error.
    PrintLine(shown + ": unreadable: it cannot be read");
    return false;
  }
  ChunkReader reader(input.fd(), input.size());
  UnpackOutcome outcome;
  {
    Progress progress(file == "-" ? "stdin" : file, 0, options.verbosity == Verbosity::kNormal);
    outcome = UnpackStream(reader, ThreadsFor(options.threads),
                           [](const uint8_t*, size_t) { return true; }, &progress);
  }
  if (!outcome.sound()) {
    PrintLine(shown + ": damaged: " + Escaped(FaultText(outcome.fault)));
    return false;
  }
  const std::string size = std::to_string(outcome.restored) + " bytes";
  // Without the check mark every piece decodes, but nothing says they are the bytes packed.
  if (!outcome.checked) {
    if (options.verbosity != Verbosity::kQuiet || options.strict) {
      PrintLine(shown + ": not verified: it records no check value, so its content cannot be " +
                "verified (" + size + " decoded)");
    }
    return !options.strict;
  }
  if (options.verbosity == Verbosity::kQuiet) return true;
  char matches[64];
  std::snprintf(matches, sizeof(matches), "check value 0x%08" PRIX32 " matches",
                outcome.checkValue);
  PrintLine(shown + ": OK (" + size + ", " + matches + ")");
  return true;
}

}  // namespace

int TestAll(const Options& options, const std::vector<std::string>& files) {
  bool allPassed = true;
  for (const std::string& file : files) {
    if (!TestOne(options, file)) allPassed = false;
  }
  return allPassed ? kExitSuccess : kExitFailure;
}

}  // namespace qz
