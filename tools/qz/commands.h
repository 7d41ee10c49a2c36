// The commands of qz, one file each: each runs on the options read and the files of one
// command line and gives the exit status.
#pragma once

#include <string>

#include "tools/qz/arguments.h"

namespace qz {

// pack of one source: into `destination` (as typed; empty for the default name), or to
// standard output with -c.
int PackOne(const Options& options, const std::string& source, const std::string& destination);

// unpack of one container: into `destination` (as typed; empty for the default name), or to
// standard output with -c or for standard input without a destination.
int UnpackOne(const Options& options, const std::string& container,
              const std::string& destination);

// test of every file of `options`: one line each on standard output.
int TestAll(const Options& options);

// info of every file of `options`, as text or JSON on standard output.
int InfoAll(const Options& options);

}  // namespace qz
