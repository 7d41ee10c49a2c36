#include "tools/qz/arguments.h"

#include <charconv>
#include <string_view>

#ifndef QZ_VERSION
#define QZ_VERSION "unknown"
#endif

namespace qz {

namespace {

const char kUsage[] =
    "Usage: qz pack [-cfkmqv] [-1..-9] [-j N] SRC [DST]\n"
    "                                             compress SRC into the container DST (SRC.qz)\n"
    "       qz unpack [-cfkmqv] [-j N] SRC [DST]  restore the file held in the container SRC\n"
    "       qz test [-qv] [-j N] FILE...          check containers without writing anything\n"
    "       qz info [--json] FILE...              show header, check value, chunks and ratio\n"
    "\n"
    "The command may also be given as an option: -z (pack), -d (unpack), -t (test),\n"
    "-l or the word list (info).\n"
    "\n"
    "Options:\n"
    "  -c, --stdout      write to standard output: pack writes the container (never to a\n"
    "                    terminal), unpack the restored bytes; DST is not given\n"
    "  -f, --force       do the work even when DST is already as new as its original\n"
    "  -k, --keep        keep the source (accepted; sources are always kept)\n"
    "  -m, --multiple    every file named is a source, each written to its default name;\n"
    "                    qz goes on after a failure and exits with 1 at the end\n"
    "  -1 ... -9         pack at that level: -1 (--fast) the fastest, -9 (--best) the\n"
    "                    smallest stream the format can hold; without one (or --exact),\n"
    "                    Tarvolk's own coder, whose containers are the program's byte for\n"
    "                    byte. Every level's container restores with Tarvolk and every qz;\n"
    "                    unpack and test accept a level and need none. -6 to -9 are both\n"
    "                    smaller and faster than Tarvolk's own coder (-6 about 4 times,\n"
    "                    -9 about 1.2 times as fast, on a mix of executables and text)\n"
    "  -j, --threads N   code pieces on N threads (default and 0: one for every processor);\n"
    "                    -j 1 runs the program's own operations on one thread (at a\n"
    "                    level: reads, codes and writes each piece in turn); the\n"
    "                    container and the restored bytes are the same for every N\n"
    "  -q, --quiet       print nothing but errors\n"
    "  -v, --verbose     print each of the program's message boxes in full, with its beep\n"
    "      --json        info: one JSON object per file, for scripts\n"
    "      --strict      test: a container without a check value, whose content cannot be\n"
    "                    verified, counts as a failure\n"
    "      --sync        flush each new file to the disk before it replaces DST, and its\n"
    "                    directory after (slower; without it a power loss soon after can\n"
    "                    cost the new file); also --synchronous\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "\n"
    "Names: pack writes SRC.qz; unpack writes SRC without its .qz suffix, or, when SRC has\n"
    "none, the name recorded in the container, beside it (a recorded name that is not a plain\n"
    "file name is refused). '-' as SRC reads standard input (unpack, test); unpack of '-'\n"
    "without DST writes to standard output.\n"
    "\n"
    "pack and unpack run Tarvolk's own compress and restore operations (-j 1), or the same\n"
    "with the pieces coded on several threads, with the same bytes and messages: nothing is\n"
    "done when DST is already as new as the file it would be made from (for unpack: as new\n"
    "as the date recorded in SRC), DST gets the date of the original file, and DST is\n"
    "replaced only once the new file is complete. Each of the program's messages is printed\n"
    "to standard error as one line; a progress line is shown there for large files when it\n"
    "is a terminal.\n"
    "\n"
    "Paths are host paths, of any length and with any bytes in their names. A container\n"
    "records its source's name in Shift-JIS, '_' for each character that has no form there,\n"
    "in at most 15 bytes; a source may hold at most 2147155873 bytes.\n"
    "\n"
    "Exit status: 0 on success and when there was nothing to do, 1 after a failure (or a\n"
    "damaged container for test and info, and with --strict one that cannot be verified),\n"
    "64 for a usage error.\n";

struct Flag {
  char letter;
  const char* word;
  void (*set)(Options& options);
};

// Every option but help and version, which end the reading at once.
const Flag kFlags[] = {
    {'c', "stdout", [](Options& o) { o.toStandardOutput = true; }},
    {'f', "force", [](Options& o) { o.force = true; }},
    {'k', "keep", [](Options&) {}},
    {'m', "multiple", [](Options& o) { o.severalSources = true; }},
    {'q', "quiet", [](Options& o) { o.verbosity = Verbosity::kQuiet; }},
    {'v', "verbose", [](Options& o) { o.verbosity = Verbosity::kVerbose; }},
    {'\0', "json", [](Options& o) { o.json = true; }},
    {'\0', "strict", [](Options& o) { o.strict = true; }},
};

// A command's word, and its option as the other tools spell it (letter and long form).
struct CommandName {
  const char* word;
  char letter;
  const char* longForm;
  Command command;
};

const CommandName kCommands[] = {
    {"pack", 'z', "compress", Command::kPack},
    {"unpack", 'd', "decompress", Command::kUnpack},
    {"test", 't', "test", Command::kTest},
    {"info", 'l', "list", Command::kInfo},
    {"list", '\0', nullptr, Command::kInfo},
};

const char* CommandWord(Command command) {
  switch (command) {
    case Command::kPack:
      return "pack";
    case Command::kUnpack:
      return "unpack";
    case Command::kTest:
      return "test";
    case Command::kInfo:
      return "info";
    case Command::kNone:
      break;
  }
  return "";
}

// What one reading needs besides the options themselves: which spelling set what, so that a
// usage error can name the option as it was typed.
struct Reading {
  Options* options;
  std::string* error;
  std::string commandSpelling;
  std::string stdoutSpelling;
  std::string jsonSpelling;
  std::string strictSpelling;
  std::string forceSpelling;
  std::string severalSpelling;
  std::string threadsSpelling;
};

// The value of -j or --threads, as typed after `spelling`.
bool ReadThreads(Reading& reading, const std::string& spelling, const std::string& value) {
  int threads = -1;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, threads);
  if (value.empty() || error != std::errc() || stop != end || threads < 0 ||
      threads > kMostThreads) {
    *reading.error = "'" + spelling + " " + value + "': give a number of threads from 0 (one " +
                     "for every processor) to " + std::to_string(kMostThreads);
    return false;
  }
  reading.options->threads = threads;
  reading.threadsSpelling = spelling;
  return true;
}

// The argument after the one being read, for an option that takes a value.
struct Following {
  const std::string* argument = nullptr;  // null when there is none
  bool taken = false;
};

bool SetCommand(Reading& reading, Command command, const std::string& spelling) {
  if (reading.options->command != Command::kNone && reading.options->command != command) {
    *reading.error = "'" + spelling + "': a second command after '" + reading.commandSpelling +
                     "'";
    return false;
  }
  reading.options->command = command;
  reading.commandSpelling = spelling;
  return true;
}

void NoteSpelling(Reading& reading, const Flag& flag, const std::string& spelling) {
  if (flag.letter == 'c') reading.stdoutSpelling = spelling;
  if (flag.letter == 'f') reading.forceSpelling = spelling;
  if (flag.letter == 'm') reading.severalSpelling = spelling;
  if (std::string_view(flag.word) == "json") reading.jsonSpelling = spelling;
  if (std::string_view(flag.word) == "strict") reading.strictSpelling = spelling;
}

// A long option "--word".
Parsed ReadLongOption(Reading& reading, const std::string& argument, Following& following) {
  const std::string_view word = std::string_view(argument).substr(2);
  if (word == "help") return Parsed::kHelp;
  if (word == "fast" || word == "best" || word == "exact") {
    reading.options->level = word == "fast" ? 1 : word == "best" ? 9 : 0;
    return Parsed::kRun;
  }
  if (word == "version") return Parsed::kVersion;
  // gzip spells it --synchronous.
  if (word == "sync" || word == "synchronous") {
    reading.options->sync = true;
    return Parsed::kRun;
  }
  if (word.rfind("threads=", 0) == 0) {
    return ReadThreads(reading, "--threads", std::string(word.substr(8))) ? Parsed::kRun
                                                                         : Parsed::kUsageError;
  }
  if (word == "threads") {
    if (following.argument == nullptr) {
      *reading.error = "option '--threads' takes a number";
      return Parsed::kUsageError;
    }
    following.taken = true;
    return ReadThreads(reading, "--threads", *following.argument) ? Parsed::kRun
                                                                  : Parsed::kUsageError;
  }
  for (const Flag& flag : kFlags) {
    if (word == flag.word) {
      flag.set(*reading.options);
      NoteSpelling(reading, flag, argument);
      return Parsed::kRun;
    }
  }
  for (const CommandName& name : kCommands) {
    if (name.longForm != nullptr && word == name.longForm) {
      return SetCommand(reading, name.command, argument) ? Parsed::kRun : Parsed::kUsageError;
    }
  }
  *reading.error = "unknown option '" + argument + "'";
  return Parsed::kUsageError;
}

// Single-letter options "-cf", each on its own or joined.
Parsed ReadShortOptions(Reading& reading, const std::string& argument, Following& following) {
  for (size_t i = 1; i < argument.size(); ++i) {
    const char letter = argument[i];
    const std::string spelling = std::string("-") + letter;
    if (letter == 'h') return Parsed::kHelp;
    if (letter == 'V') return Parsed::kVersion;
    if (letter >= '1' && letter <= '9') {
      reading.options->level = letter - '0';
      continue;
    }
    // -j takes the rest of the argument as its number, or the next argument.
    if (letter == 'j') {
      if (i + 1 < argument.size()) {
        return ReadThreads(reading, spelling, argument.substr(i + 1)) ? Parsed::kRun
                                                                      : Parsed::kUsageError;
      }
      if (following.argument == nullptr) {
        *reading.error = "option '-j' takes a number";
        return Parsed::kUsageError;
      }
      following.taken = true;
      return ReadThreads(reading, spelling, *following.argument) ? Parsed::kRun
                                                                 : Parsed::kUsageError;
    }
    bool known = false;
    for (const Flag& flag : kFlags) {
      if (flag.letter != '\0' && flag.letter == letter) {
        flag.set(*reading.options);
        NoteSpelling(reading, flag, spelling);
        known = true;
      }
    }
    for (const CommandName& name : kCommands) {
      if (name.letter != '\0' && name.letter == letter) {
        if (!SetCommand(reading, name.command, spelling)) return Parsed::kUsageError;
        known = true;
      }
    }
    if (!known) {
      *reading.error = "unknown option '" + spelling + "'";
      return Parsed::kUsageError;
    }
  }
  return Parsed::kRun;
}

// The files and options must fit the command once everything has been read.
bool CheckFit(Reading& reading) {
  Options& options = *reading.options;
  std::string& error = *reading.error;
  const std::string command = CommandWord(options.command);
  if (options.command == Command::kNone) {
    error = options.files.empty() ? "no command given"
                                  : "unknown command '" + options.files.front() + "'";
    return false;
  }
  if (!reading.threadsSpelling.empty() && options.command == Command::kInfo) {
    error = "option '" + reading.threadsSpelling + "' goes with pack, unpack and test only";
    return false;
  }
  if (options.json && options.command != Command::kInfo) {
    error = "option '" + reading.jsonSpelling + "' goes with info only";
    return false;
  }
  if (options.strict && options.command != Command::kTest) {
    error = "option '" + reading.strictSpelling + "' goes with test only";
    return false;
  }
  const bool writes = options.command == Command::kPack || options.command == Command::kUnpack;
  if (!writes) {
    if (options.toStandardOutput) {
      error = "option '" + reading.stdoutSpelling + "' goes with pack and unpack only";
      return false;
    }
    if (options.force) {
      error = "option '" + reading.forceSpelling + "' goes with pack and unpack only";
      return false;
    }
  }
  if (options.files.empty()) {
    error = command + (writes ? " takes SRC" : " takes at least one FILE");
    return false;
  }
  for (const std::string& file : options.files) {
    if (file == "-" && (options.command == Command::kPack || options.command == Command::kInfo)) {
      error = command + " reads a file, not standard input ('-')";
      return false;
    }
  }
  if (!writes || options.severalSources) {
    if (options.command == Command::kPack && options.toStandardOutput &&
        options.files.size() > 1) {
      error = "option '" + reading.stdoutSpelling + "' writes one container: pack takes one SRC";
      return false;
    }
    return true;
  }
  if (options.toStandardOutput && options.files.size() > 1) {
    error = "option '" + reading.stdoutSpelling + "' writes to standard output: " + command +
            " takes SRC and no DST";
    return false;
  }
  if (options.files.size() > 2) {
    error = command + " takes SRC and at most one DST (use -m for several sources)";
    return false;
  }
  return true;
}

}  // namespace

Parsed ParseArguments(std::span<const std::string> arguments, Options* options,
                      std::string* error) {
  *options = Options();
  Reading reading{options, error, {}, {}, {}, {}, {}, {}, {}};
  bool optionsEnded = false;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      Following following;
      if (index + 1 < arguments.size()) following.argument = &arguments[index + 1];
      const Parsed parsed = argument[1] == '-' ? ReadLongOption(reading, argument, following)
                                               : ReadShortOptions(reading, argument, following);
      if (parsed != Parsed::kRun) return parsed;
      if (following.taken) ++index;
      continue;
    }
    // The first word is the command, unless an option already gave it.
    if (options->command == Command::kNone && options->files.empty()) {
      bool isCommand = false;
      for (const CommandName& name : kCommands) {
        if (argument == name.word) {
          SetCommand(reading, name.command, argument);
          isCommand = true;
        }
      }
      if (isCommand) continue;
      if (!optionsEnded) {
        *error = "unknown command '" + argument + "'";
        return Parsed::kUsageError;
      }
    }
    options->files.push_back(argument);
  }
  return CheckFit(reading) ? Parsed::kRun : Parsed::kUsageError;
}

const char* UsageText() { return kUsage; }

std::string VersionText() {
  return std::string("qz ") + QZ_VERSION +
         " (Tarvolk for Linux: the program's compress and restore for a terminal)\n";
}

}  // namespace qz
