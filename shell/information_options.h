// What `tarvolk --help` and `tarvolk --version` print, as Linux programs answer them, before
// anything of the program starts.
#pragma once

namespace tarvolk {

// When the first argument after the program's name is exactly "--help" (or "-h") or
// "--version", prints the help, or the project's version line and the About box's, on standard
// output and gives true: the program is then not to start, and ends with status 0. Any other
// command line gives false and is left to the program unchanged.
bool AnswerInformationOption(int argc, char** argv);

}  // namespace tarvolk
