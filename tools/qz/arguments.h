// The command line of qz: a command (pack, unpack, test, info), the files it works on and the
// options gzip, lz4 and zstd users reach for.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qz {

enum class Command { kNone, kPack, kUnpack, kTest, kInfo };

// How much qz says on standard error besides its errors.
enum class Verbosity { kQuiet, kNormal, kVerbose };

struct Options {
  Command command = Command::kNone;
  std::vector<std::string> files;  // as typed; "-" is standard input
  bool toStandardOutput = false;   // -c
  bool force = false;              // -f
  bool severalSources = false;     // -m
  bool json = false;               // --json
  bool strict = false;             // --strict: test fails a container it cannot verify
  bool sync = false;               // --sync: every replacement flushed to the disk
  int threads = 0;                 // -j N: threads that code pieces; 0 for every processor
  int level = 0;                   // pack: -1 to -9 (--fast, --best); 0 for --exact, the default
  Verbosity verbosity = Verbosity::kNormal;
};

enum class Parsed { kRun, kHelp, kVersion, kUsageError };

// Reads the arguments after the program's name. Options may stand before, between and after
// the command and the files; single-letter ones may be joined ("-cf"); "--" ends the options;
// "-" is a file. The command is a word (pack, unpack, test, info, list) or its option (-z,
// -d, -t, -l). -j takes a number, joined ("-j4") or as the next argument, as --threads does
// ("--threads=4", "--threads 4"). A level, -1 to -9, --fast (-1), --best (-9) or --exact (the
// program's own coder, the default), may be joined as a letter is ("-9c"); the last one given
// counts, and commands other than pack accept it and do without it. Gives kUsageError with a message naming the offending
// option or word in `error` for an unknown or misplaced option, a missing or second command,
// files that do not fit the command, or a number of threads that is none or too large.
Parsed ParseArguments(std::span<const std::string> arguments, Options* options,
                      std::string* error);

// The largest number of threads -j takes.
inline constexpr int kMostThreads = 256;

// The text that --help prints.
const char* UsageText();

// The text that --version prints.
std::string VersionText();

}  // namespace qz
