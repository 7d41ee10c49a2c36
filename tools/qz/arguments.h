// The command line of qz, as gzip, lz4 and zstd users write theirs: every operand a file to
// work on, the command an option (or the first operand's word), and the options they reach for.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace qz {

enum class Command { kNone, kPack, kUnpack, kTest, kInfo };

// How much qz says on standard error besides its errors.
enum class Verbosity { kQuiet, kNormal, kVerbose };

struct Options {
  Command command = Command::kNone;  // kPack when the line names none
  std::vector<std::string> files;    // the operands as typed, each a source; "-" standard input
  std::string output;                // -o FILE: the destination of the one source; empty: default
  std::string name;                  // --name NAME: what the container of standard input records
  bool toStandardOutput = false;     // -c
  bool force = false;                // -f: an existing destination is replaced
  bool update = false;               // -u: an existing destination is replaced only when older
  bool recursive = false;            // -r: a directory operand stands for the files below it
  bool json = false;                 // --json
  bool strict = false;               // --strict: test fails a container it cannot verify
  bool sync = false;                 // --sync: every replacement flushed to the disk
  int threads = 0;                   // -j N: threads that code pieces; 0 for every processor
  int level = 0;                     // pack: -1 to -9 (--fast, --best); 0 for --exact, the default
  Verbosity verbosity = Verbosity::kNormal;
};

enum class Parsed { kRun, kHelp, kVersion, kUsageError };

// Reads the arguments after the program's name. Options may stand before, between and after
// the files; single-letter ones may be joined ("-cf"); "--" ends the options; "-" is a file.
// The command is its option (-z, -d, -t, -l) or the first operand's word (pack, unpack, test,
// info, list), pack when neither is given. -j (also -T) takes a number, -o a name, joined
// ("-j4", "-oout.qz") or as the next argument, as --threads, --output and --name do
// ("--threads=4", "--output out.qz"). -k and -m are accepted and change nothing. No operand is
// no usage error here: what qz does then depends on its standard input (main.cpp). Gives
// kUsageError with a message naming the offending option or word in `error` for an unknown or
// misplaced option, a second command, -o with several files or -r, -f with -u, a number of
// threads that is none or too large, '-' for info, or --name but for pack of standard input
// (no file, or '-') or with a name that is empty, "." or "..", or holds a '/'. A level, -1 to -9, --fast (-1), --best (-9) or --exact (the program's own coder,
// the default), may be joined as a letter is ("-9c"); the last one given counts, and commands
// other than pack accept it and do without it.
Parsed ParseArguments(std::span<const std::string> arguments, Options* options,
                      std::string* error);

// The largest number of threads -j takes.
inline constexpr int kMostThreads = 256;

// The text that --help prints.
const char* UsageText();

// The two lines printed, with exit status 64, for qz without a file on a terminal.
const char* ShortUsageText();

// The text that --version prints.
std::string VersionText();

}  // namespace qz
