/*
 * Compares the first argument with three exact spellings and answers a match with fixed text on
 * standard output, keeping no state. The help is a single constant; the version answer joins the
 * build's macro with the constants kShortName and kProgramVersion. True tells the caller to end at
 * once, which main does before it calls RunProgram.
 */
#include "shell/information_options.h"

#include <cstdio>
#include <cstring>

#include "dialogs/about_dialog.h"
#include "shell/startup.h"

#ifndef TARVOLK_VERSION
// The build may define the version on the compiler's command line; without that, the first line of
// --version reads "tarvolk unknown (Tarvolk for Linux)".
#define TARVOLK_VERSION "unknown"
#endif

namespace tarvolk {
namespace {

constexpr char kHelp[] =
    "Usage: tarvolk\n"
    "       tarvolk -h | --help | --version\n"
    "Tarvolk (Dorvant) lives as an icon that refuses to be opened. When another program of\n"
    "the Qor suite asks it to, it compresses one file into a QZ container or restores such a\n"
    "container to the file it was made from. It speaks in message boxes.\n"
    "\n"
    "Commands reach it through qorsend:\n"
    "  qorsend compress SRC DST   compress the file SRC into DST; prints the size written\n"
    "  qorsend restore SRC DST    restore the file held in SRC as DST\n"
    "  qorsend close              close it, as SIGTERM, SIGINT and SIGHUP also do\n"
    "  qorsend --start ...        start it in the background first when none is running\n"
    "\n"
    "Any other command line is kept for the program, which notes only whether it is empty\n"
    "(with an empty one it moves to the default directory of its settings). Its settings come\n"
    "from Tarvolk.ini or the suite's QorWin.ini; the platform's from QORWIN_* variables of\n"
    "the environment (QORWIN_RUNTIME_DIR, QORWIN_DRIVES, QORWIN_DISPLAY ...).\n"
    "\n"
    "On an X display a file dropped on the icon is compressed beside itself (NAME.qz), or a\n"
    "NAME.qz restored beside itself; starting tarvolk again brings the running icon forward.\n"
    "\n"
    "Exit status: 0 after a normal close (and when it was running already), 255 when it\n"
    "cannot start (also when the display QORWIN_DISPLAY names cannot be opened), 1 when its X\n"
    "display went away.\n";

}  // namespace

bool AnswerInformationOption(int argc, char** argv) {
  // With no argument there may be nothing at argv[1], and strcmp must not be given a null pointer.
  if (argc < 2 || argv[1] == nullptr) return false;
  // Matches whole words at this one place only: "tarvolk x --help" and "tarvolk --helpme" both
  // fall through to false.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelp, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    // The version of this build, which qz and qorsend print too, and the version line of the
    // About box.
    std::printf("tarvolk %s (Tarvolk for Linux)\n", TARVOLK_VERSION);
    std::printf("%s version %s\n", kShortName, kProgramVersion);
    return true;
  }
  return false;
}

}  // namespace tarvolk
