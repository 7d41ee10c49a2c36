#include "tools/qz/existing_destination.h"

#include <filesystem>
#include <system_error>

#include "codec/same_file.h"
#include "program/string_numbers.h"
#include "tools/qz/console.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/shown_text.h"
#include "tools/qz/standard_streams.h"
#include "tools/qz/terminal_question.h"

namespace qz {

namespace {

// Whether `path` names a regular file that replacing would lose, links followed (the operations
// write where a link leads, so a dangling one loses nothing). A directory, a FIFO or a device is
// none: the operations refuse to write over it whatever is said, with their own message.
bool AFileIsNamed(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

std::string Question(const std::string& destination) {
  if (CurrentLanguage() == Language::kJapanese) {
    return CatalogueLine(tarvolk::kMessageMayOverwrite, destination) + " (y/N)";
  }
  return "qz: " + Escaped(destination) + " already exists; overwrite? (y/N)";
}

std::string NotReplacedLine(const std::string& destination) {
  if (CurrentLanguage() == Language::kJapanese) {
    return CatalogueLine(tarvolk::kMessageAlreadyExists, destination) +
           " [-f: 上書き / -u: 古いときだけ上書き]";
  }
  return "qz: " + Escaped(destination) +
         ": already exists; not overwritten \u2014 -f replaces it, -u only when it is older";
}

}  // namespace

Replacement DecideReplacement(const Options& options, const std::string& destination) {
  if (!AFileIsNamed(destination)) return Replacement::kNew;
  if (options.update) return Replacement::kUpdate;
  if (options.force) return Replacement::kReplace;
  if (options.verbosity != Verbosity::kQuiet) {
    switch (AskOnTerminal(Question(destination))) {
      case Answer::kYes:
        return Replacement::kReplace;
      case Answer::kNo:
        WriteLine("qz: " + Escaped(destination) + ": not overwritten");
        return Replacement::kRefused;
      case Answer::kNotAsked:
        break;
    }
  }
  WriteLine(NotReplacedLine(destination));
  return Replacement::kRefused;
}

namespace {

// The line for a destination that is its own source, typed `typed`.
void WriteItsOwnSourceLine(const std::string& typed, const std::string& sourceRole) {
  if (CurrentLanguage() == Language::kJapanese) {
    WriteLine(CatalogueLine(tarvolk::kMessageAlreadyExists, typed));
  } else {
    WriteLine("qz: " + Escaped(typed) + ": is " + sourceRole +
              " itself (the same file, through a link or another name), which is never " +
              "replaced, not even with -f \u2014 name another destination with -o");
  }
}

}  // namespace

bool RefuseStandardInputItself(const std::string& destination) {
  if (!StandardInputIs(destination)) return false;
  WriteItsOwnSourceLine(destination, "the file standard input reads");
  return true;
}

bool RefuseItsOwnSource(const std::string& sourceDos, const std::string& destinationDos,
                        const std::string& typed, const char* sourceRole) {
  if (!tarvolk::IsSameFile(sourceDos.c_str(), destinationDos.c_str())) return false;
  WriteItsOwnSourceLine(typed, sourceRole);
  return true;
}

}  // namespace qz
