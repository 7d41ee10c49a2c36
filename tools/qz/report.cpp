/*
 * Prints prefixed, escaped lines under one process-wide verbosity, which starts as normal; quiet
 * silences Say, while Fail ignores it and gives an exit code to pass on.
 */
#include "tools/qz/report.h"

#include <string>

#include "tools/qz/console.h"
#include "tools/qz/shown_text.h"

namespace qz {

namespace {

Verbosity& Current() {
  static Verbosity verbosity = Verbosity::kNormal;
  return verbosity;
}

}  // namespace

void SetVerbosity(Verbosity verbosity) { Current() = verbosity; }

Verbosity CurrentVerbosity() { return Current(); }

void Say(std::string_view text) {
  if (Current() == Verbosity::kQuiet) return;
  WriteLine("qz: " + Escaped(text));
}

int Fail(std::string_view text) {
  WriteLine("qz: " + Escaped(text));
  return kExitFailure;
}

}  // namespace qz
