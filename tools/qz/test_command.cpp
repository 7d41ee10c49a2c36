// qz test: each container decoded as the restore decodes it (tools/qz/stream_unpack.h), with
// nothing written; one line for each on standard output.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tools/qz/commands.h"
#include "tools/qz/console.h"
#include "tools/qz/container_stream.h"
#include "tools/qz/ending_signals.h"
#include "tools/qz/operations.h"
#include "tools/qz/progress.h"
#include "tools/qz/report.h"
#include "tools/qz/shown_text.h"
#include "tools/qz/stream_unpack.h"
#include "tools/qz/streams.h"

namespace qz {

namespace {

void PrintLine(const std::string& line) {
  ClearStatus();
  std::fputs((line + "\n").c_str(), stdout);
  // A reader that went away ends qz quietly, as SIGPIPE would.
  if (std::fflush(stdout) != 0 && errno == EPIPE) EndOnBrokenPipe();
}

// Gives true when `file` is a sound container.
bool TestOne(const Options& options, const std::string& file) {
  const std::string shown = Escaped(file == "-" ? "stdin" : file);
  InputFile input;
  if (!input.Open(file)) {
    PrintLine(shown + ": damaged: it cannot be read");
    return false;
  }
  ContainerStream stream(input.fd(), input.size());
  UnpackOutcome outcome;
  {
    Progress progress(file == "-" ? "stdin" : file, 0, options.verbosity == Verbosity::kNormal);
    outcome = UnpackStream(stream, ThreadsFor(options.threads),
                           [](const uint8_t*, size_t) { return true; }, &progress);
  }
  if (!outcome.sound) {
    PrintLine(shown + ": damaged: " + Escaped(outcome.fault.what));
    return false;
  }
  if (options.verbosity == Verbosity::kQuiet) return true;
  char checked[64];
  if (outcome.checked) {
    std::snprintf(checked, sizeof(checked), "check value 0x%08" PRIX32 " matches",
                  outcome.checkValue);
  } else {
    std::snprintf(checked, sizeof(checked), "no check value recorded");
  }
  PrintLine(shown + ": OK (" + std::to_string(outcome.restored) + " bytes, " + checked + ")");
  return true;
}

}  // namespace

int TestAll(const Options& options) {
  bool allSound = true;
  for (const std::string& file : options.files) {
    if (!TestOne(options, file)) allSound = false;
  }
  return allSound ? kExitSuccess : kExitFailure;
}

}  // namespace qz
