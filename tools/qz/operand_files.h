// The files a command works on: its operands as typed, each directory among them, with -r,
// standing for the files below it that the command takes, as zstd's -r walks them.
#pragma once

#include <string>
#include <vector>

#include "tools/qz/arguments.h"

namespace qz {

// The files of `options`, in order: each operand as typed, but, with -r, a directory (a link
// to one named as an operand is followed) replaced by the regular files below it, sorted by
// name, each directory's files before those of its subdirectories: for pack every one not
// named *.qz, for the other commands every *.qz. Links met in the walk are not followed (a
// tree may link back to itself or out of itself). Sets `*allListed` false after saying which
// directory could not be read; the files of the others are still given.
std::vector<std::string> OperandFiles(const Options& options, bool* allListed);

}  // namespace qz
