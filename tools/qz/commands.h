// The commands of qz, one file each: each runs on the options read and the files of one
// command line and gives the exit status.
#pragma once

#include <string>
#include <vector>

#include "tools/qz/arguments.h"

namespace qz {

// pack of one source: into `destination` (as typed; empty for the default name), or to
// standard output with -c; "-" is standard input, packed to standard output unless a
// destination is given (tools/qz/stream_pack.h). An existing destination is replaced as tools/qz/existing_destination.h
// decides, never when it is the source itself.
int PackOne(const Options& options, const std::string& source, const std::string& destination);

// unpack of one container: into `destination` (as typed; empty for the default name), or to
// standard output with -c or for standard input without a destination. An existing
// destination is replaced as tools/qz/existing_destination.h decides, never when it is the
// container itself.
int UnpackOne(const Options& options, const std::string& container,
              const std::string& destination);

// test of every one of `files`: one line each on standard output.
int TestAll(const Options& options, const std::vector<std::string>& files);

// info of every one of `files`, as text or JSON on standard output.
int InfoAll(const Options& options, const std::vector<std::string>& files);

}  // namespace qz
