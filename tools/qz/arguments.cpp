/*
 * Turns the arguments of a qz command line into an Options value and a verdict: run, show the
 * help, show the version, or report a usage error. ParseArguments walks the arguments once,
 * handing those that begin with '-' to the long or the short reader and keeping the rest as files.
 * Both readers look words up in the same two tables and write through one Reading, which also
 * remembers how options were typed. Conflicts between options are judged by CheckFit after the
 * last argument, so the order of options and files seldom matters. The texts for help, short usage
 * and version are kept here too.
 */
#include "tools/qz/arguments.h"

#include <charconv>
#include <map>
#include <string_view>

#ifndef QZ_VERSION
// Stands in when the build defines no version. A definition given from outside must be a string
// literal or something else that can be appended to a std::string, since VersionText joins it with
// +.
#define QZ_VERSION "unknown"
#endif

namespace qz {

namespace {

// Adjacent literals join into one string, so each line carries its own \n. Nothing ties this text
// to kFlags, kCommands or the checks in CheckFit: a change to an option has to be made here by
// hand as well.
const char kUsage[] =
    "Usage: qz [OPTION]... [FILE]...\n"
    "Packs each FILE into the Tarvolk container FILE.qz, or with -d restores each container.\n"
    "\n"
    "  qz FILE...          pack each FILE into FILE.qz        (also: qz pack, -z, --compress)\n"
    "  qz -d FILE.qz...    restore each container             (also: qz unpack, --decompress)\n"
    "  qz -t FILE.qz...    check containers, writing nothing  (also: qz test, --test)\n"
    "  qz -l FILE.qz...    show header, check value, chunks and ratio (also: qz info, --list)\n"
    "\n"
    "With no FILE, or with FILE '-', qz reads standard input: pack packs it to standard\n"
    "output, unpack restores the container on it to standard output, test checks it (-o FILE\n"
    "writes a file instead); with no FILE on a terminal qz shows a short usage. So qz serves\n"
    "as tar's compressor: tar -I qz -cf a.tar.qz DIR, tar -I qz -xf a.tar.qz.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write the one FILE's result to FILE instead of its default name\n"
    "  -c, --stdout        write to standard output: pack writes the container (never to a\n"
    "                      terminal), unpack the restored bytes\n"
    "      --name NAME     pack of standard input: the file name the container records\n"
    "                      (default: the -o file's name without .qz, else 'stdin')\n"
    "  -f, --force         replace an existing destination (never the source itself)\n"
    "  -u, --update        replace an existing destination only when it is older than the file\n"
    "                      it is made from (for unpack: than the date recorded in the\n"
    "                      container); otherwise there is nothing to do\n"
    "  -r, --recursive     a directory stands for the files below it: pack packs every\n"
    "                      regular file but *.qz, the others take every *.qz (links are not\n"
    "                      followed)\n"
    "  -k, --keep          keep the sources (accepted; qz never removes a source)\n"
    "  -m, --multiple      accepted for old scripts: every FILE is a source anyway\n"
    "  -1 ... -9           pack at that level: -1 (--fast) the fastest, -9 (--best) the\n"
    "                      smallest stream the format can hold; without one (or --exact),\n"
    "                      Tarvolk's own coder, whose containers are the program's byte for\n"
    "                      byte. Every level's container restores with Tarvolk and every qz;\n"
    "                      unpack and test accept a level and need none. -6 to -9 are both\n"
    "                      smaller and faster than Tarvolk's own coder (-6 about 4 times,\n"
    "                      -9 about 1.2 times as fast, on a mix of executables and text)\n"
    "  -j, -T, --threads N code pieces on N threads (default and 0: one for every processor);\n"
    "                      -j 1 runs the program's own operations on one thread (at a\n"
    "                      level: reads, codes and writes each piece in turn); the\n"
    "                      container and the restored bytes are the same for every N\n"
    "  -q, --quiet         print nothing but errors, and ask nothing\n"
    "  -v, --verbose       print each of the program's message boxes in full, with its beep\n"
    "      --json          info: one JSON object per file, for scripts\n"
    "      --strict        test: a container without a check value, whose content cannot be\n"
    "                      verified, counts as a failure\n"
    "      --sync          flush each new file to the disk before it replaces its destination,\n"
    "                      and the directory after (slower; without it a power loss soon after\n"
    "                      can cost the new file); also --synchronous\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "Names: pack writes FILE.qz; unpack writes FILE without its .qz suffix, or, when it has\n"
    "none, the name recorded in the container, beside it (a recorded name that is not a plain\n"
    "file name is refused: give -o).\n"
    "\n"
    "An existing destination is never replaced without -f or -u: on a terminal qz asks\n"
    "(y/N), otherwise that FILE fails. A new file takes the permission bits of the file it is\n"
    "made from, and the date of the original file; it replaces the destination only once it is\n"
    "complete. After a failure qz goes on with the next FILE.\n"
    "\n"
    "pack and unpack run Tarvolk's own compress and restore operations (-j 1), or the same\n"
    "with the pieces coded on several threads, with the same bytes and messages. Failures are\n"
    "one line each on standard error, in English, or in the program's Japanese when the\n"
    "locale is Japanese (LC_ALL, LC_MESSAGES, LANG); a progress line is shown there for large\n"
    "files when it is a terminal.\n"
    "\n"
    "Paths are host paths, of any length and with any bytes in their names. A container\n"
    "records its source's name in Shift-JIS, '_' for each character that has no form there,\n"
    "in at most 15 bytes; a source may hold at most 2147155873 bytes.\n"
    "\n"
    "Exit status: 0 on success and when there was nothing to do, 1 when any FILE failed (or\n"
    "was a damaged container for test and info, and with --strict one that cannot be\n"
    "verified), 64 for a usage error.\n";

const char kShortUsage[] =
    "Usage: qz [OPTION]... FILE...  (qz FILE packs it into FILE.qz, qz -d FILE.qz restores it)\n"
    "Try 'qz --help' for more.\n";

// A row of the table both option readers search. `letter` is '\0' for an option that has only a
// long form; `word` is written without its dashes and doubles as the key under which Reading keeps
// the spelling.
struct Flag {
  char letter;
  const char* word;
  // A plain function pointer, so the lambdas in the table can capture nothing and reach the
  // options only through their parameter.
  void (*set)(Options& options);
};

// Every option without a value but help and version, which end the reading at once.
const Flag kFlags[] = {
    {'c', "stdout", [](Options& o) { o.toStandardOutput = true; }},
    {'f', "force", [](Options& o) { o.force = true; }},
    {'u', "update", [](Options& o) { o.update = true; }},
    {'r', "recursive", [](Options& o) { o.recursive = true; }},
    {'k', "keep", [](Options&) {}},
    // Every operand is a source: what -m once asked for is how qz always works.
    {'m', "multiple", [](Options&) {}},
    {'q', "quiet", [](Options& o) { o.verbosity = Verbosity::kQuiet; }},
    {'v', "verbose", [](Options& o) { o.verbosity = Verbosity::kVerbose; }},
    {'\0', "json", [](Options& o) { o.json = true; }},
    {'\0', "strict", [](Options& o) { o.strict = true; }},
};

// A command's word, and its option as the other tools spell it (letter and long form).
struct CommandName {
  const char* word;
  // '\0' when the command has no letter; the short reader skips such rows.
  char letter;
  // Null when the command has no long option; the long reader tests for that before it compares.
  const char* longForm;
  Command command;
};

// Several rows may give the same command: "list" is a second word for info and has no option of
// its own, because -l and --list already stand in the info row. Words, letters and long forms must
// each stay unique, as the searches by word and by letter do not stop at the first match.
const CommandName kCommands[] = {
    {"pack", 'z', "compress", Command::kPack},
    {"unpack", 'd', "decompress", Command::kUnpack},
    {"test", 't', "test", Command::kTest},
    {"info", 'l', "list", Command::kInfo},
    {"list", '\0', nullptr, Command::kInfo},
};

// The command's main word for messages, whatever was typed: after "qz list" it still gives "info".
// With no default case, a compiler can warn when a new Command is left out. CheckFit calls this
// after kNone has become kPack, so the empty string does not show up in its errors.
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
  // Both pointers belong to the caller of ParseArguments and must outlive the reading; the helpers
  // write results and messages straight through them.
  Options* options;
  std::string* error;
  std::string commandSpelling;
  // The keys are views and own no text, so they must come from the literals in kFlags, which last
  // as long as the program, and not from a word cut out of an argument.
  std::map<std::string_view, std::string> spellings;  // by the flag's long word
  // For this and the next two, being non-empty is the sign that the option was given. The value
  // alone could not tell: "-j 0" leaves `threads` at its default, yet must still be refused for
  // info.
  std::string threadsSpelling;
  std::string outputSpelling;
  std::string nameSpelling;

  // The spelling of the flag whose long word is `word`; empty when it was not given.
  std::string Spelling(std::string_view word) const {
    // find rather than [], which would insert an empty entry for each word asked about and could
    // not be used in a const method.
    const auto found = spellings.find(word);
    return found == spellings.end() ? std::string() : found->second;
  }
};

// The value of -j or --threads, as typed after `spelling`.
bool ReadThreads(Reading& reading, const std::string& spelling, const std::string& value) {
  int threads = -1;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, threads);
  // The whole value must be one number in range. from_chars skips no blanks and takes no '+'; it
  // stops at the first character that does not fit, so "4x" parses 4 but leaves `stop` short of
  // `end`. "-1" parses and fails as negative, "300" is above kMostThreads, and a number too big
  // for int comes back as an error. Empty text is possible through "--threads=".
  if (value.empty() || error != std::errc() || stop != end || threads < 0 ||
      threads > kMostThreads) {
    *reading.error = "'" + spelling + " " + value + "': give a number of threads from 0 (one " +
                     "for every processor) to " + std::to_string(kMostThreads);
    return false;
  }
  // A repeated option simply overwrites the earlier one, so the last number counts, unlike -o,
  // where a second one is an error.
  reading.options->threads = threads;
  reading.threadsSpelling = spelling;
  return true;
}

// The value of -o or --output.
bool ReadOutput(Reading& reading, const std::string& spelling, const std::string& value) {
  // Reached by "--output=" or an empty next argument. Refusing it keeps an empty `output` free to
  // mean that no destination was given.
  if (value.empty()) {
    *reading.error = "option '" + spelling + "' takes a file name";
    return false;
  }
  // Any second -o is refused, even with the same name. The message quotes the first one from what
  // is stored, so this test must come before the assignments below.
  if (!reading.outputSpelling.empty()) {
    *reading.error = "'" + spelling + "': a second destination after '" + reading.outputSpelling +
                     " " + reading.options->output + "'";
    return false;
  }
  reading.options->output = value;
  reading.outputSpelling = spelling;
  return true;
}

// The value of --name: a file name, which is what a container records.
bool ReadName(Reading& reading, const std::string& spelling, const std::string& value) {
  // "." and ".." hold no '/' but name directories, so they need tests of their own.
  if (value.empty() || value == "." || value == ".." ||
      value.find('/') != std::string::npos) {
    *reading.error = "'" + spelling + " " + value +
                     "': give the name of a file, without a directory (no '/')";
    return false;
  }
  reading.options->name = value;
  reading.nameSpelling = spelling;
  return true;
}

// The argument after the one being read, for an option that takes a value.
struct Following {
  // Points into the caller's arguments, not at a copy.
  const std::string* argument = nullptr;  // null when there is none
  // Tells the loop in ParseArguments to step over that argument; otherwise the 4 of "-j 4" would
  // be read again as a file.
  bool taken = false;
};

// An option's value: the rest of the argument when there is any, else the next argument.
// False, with the error, when there is none.
bool TakeValue(Reading& reading, const std::string& spelling, const std::string& joined,
               Following& following, const char* what, std::string* value) {
  // Empty `joined` means nothing followed the letter: "-j4" arrives with "4", "-j 4" with "". The
  // long reader passes "" here because it deals with "=value" itself.
  if (!joined.empty()) {
    *value = joined;
    return true;
  }
  if (following.argument == nullptr) {
    *reading.error = "option '" + spelling + "' takes " + what;
    return false;
  }
  // The next argument is taken whatever it looks like: in "-o -f" the destination is named "-f",
  // and force is not set.
  following.taken = true;
  *value = *following.argument;
  return true;
}

bool SetCommand(Reading& reading, Command command, const std::string& spelling) {
  // Repeating the same command is harmless, as in "-d --decompress"; only a different one is
  // refused. "qz pack -d" fails with "'-d': a second command after 'pack'".
  if (reading.options->command != Command::kNone && reading.options->command != command) {
    *reading.error = "'" + spelling + "': a second command after '" + reading.commandSpelling +
                     "'";
    return false;
  }
  reading.options->command = command;
  reading.commandSpelling = spelling;
  return true;
}

// A long option "--word" or "--word=value".
Parsed ReadLongOption(Reading& reading, const std::string& argument, Following& following) {
  // The caller has already dealt with a bare "--", so at least one character follows the dashes.
  // The views below point into `argument` and are valid only while it is.
  const std::string_view whole = std::string_view(argument).substr(2);
  const size_t equals = whole.find('=');
  // Without '=', `equals` is npos and the word is all of the text. The split is at the first '=',
  // so "--output=a=b" gives the word "output" and the value "a=b".
  const std::string_view word = whole.substr(0, equals);
  const std::string spelling = "--" + std::string(word);
  if (word == "help") return Parsed::kHelp;
  if (word == "fast" || word == "best" || word == "exact") {
    // These share one field with the digits, so the last given wins: "-9 --exact" ends at 0, the
    // program's own coder.
    reading.options->level = word == "fast" ? 1 : word == "best" ? 9 : 0;
    return Parsed::kRun;
  }
  if (word == "version") return Parsed::kVersion;
  // gzip spells it --synchronous.
  if (word == "sync" || word == "synchronous") {
    // Handled apart from kFlags because it has two words for one setting. No spelling is recorded,
    // since CheckFit has no rule that would need to name it.
    reading.options->sync = true;
    return Parsed::kRun;
  }
  if (word == "threads" || word == "output" || word == "name") {
    std::string value;
    // Judged by the '=' and not by the value being empty: "--output=" must reach ReadOutput as an
    // empty name and fail there, rather than swallow the next argument.
    const bool joined = equals != std::string_view::npos;
    if (joined) {
      value = std::string(whole.substr(equals + 1));
    } else if (!TakeValue(reading, spelling, "", following,
                          word == "threads" ? "a number" : "a file name", &value)) {
      return Parsed::kUsageError;
    }
    if (word == "threads") {
      return ReadThreads(reading, spelling, value) ? Parsed::kRun : Parsed::kUsageError;
    }
    if (word == "name") {
      return ReadName(reading, spelling, value) ? Parsed::kRun : Parsed::kUsageError;
    }
    return ReadOutput(reading, spelling, value) ? Parsed::kRun : Parsed::kUsageError;
  }
  // Flags and commands take no value, so "--force=yes" skips both searches and ends as an unknown
  // option, quoted in full.
  if (equals == std::string_view::npos) {
    for (const Flag& flag : kFlags) {
      if (word == flag.word) {
        flag.set(*reading.options);
        reading.spellings[flag.word] = argument;
        return Parsed::kRun;
      }
    }
    for (const CommandName& name : kCommands) {
      if (name.longForm != nullptr && word == name.longForm) {
        return SetCommand(reading, name.command, argument) ? Parsed::kRun : Parsed::kUsageError;
      }
    }
  }
  *reading.error = "unknown option '" + argument + "'";
  return Parsed::kUsageError;
}

// Single-letter options "-cf", each on its own or joined.
Parsed ReadShortOptions(Reading& reading, const std::string& argument, Following& following) {
  // Starts after the dash and treats each letter as an option of its own. In "-dfo out", d sets
  // the command, f sets force, and o ends the walk by taking "out".
  for (size_t i = 1; i < argument.size(); ++i) {
    const char letter = argument[i];
    const std::string spelling = std::string("-") + letter;
    if (letter == 'h') return Parsed::kHelp;
    if (letter == 'V') return Parsed::kVersion;
    if (letter >= '1' && letter <= '9') {
      // Each digit replaces the level before it, so "-19" means level 1 and then level 9, not
      // nineteen.
      reading.options->level = letter - '0';
      continue;
    }
    // -j (zstd's -T) and -o take the rest of the argument as their value, or the next one.
    if (letter == 'j' || letter == 'T' || letter == 'o') {
      std::string value;
      // At the last letter, i + 1 equals the size and substr gives an empty string, which sends
      // TakeValue to the next argument.
      if (!TakeValue(reading, spelling, argument.substr(i + 1), following,
                     letter == 'o' ? "a file name" : "a number", &value)) {
        return Parsed::kUsageError;
      }
      const bool read = letter == 'o' ? ReadOutput(reading, spelling, value)
                                      : ReadThreads(reading, spelling, value);
      // Returns without going on with the loop, because the rest of the argument was the value.
      // "-j4c" is therefore the number "4c", which is refused, and not -j4 with -c.
      return read ? Parsed::kRun : Parsed::kUsageError;
    }
    bool known = false;
    for (const Flag& flag : kFlags) {
      // The '\0' test keeps rows without a letter from matching. A new letter must differ from
      // those in kCommands and from h, V, j, T, o and the digits, which are handled before this
      // search.
      if (flag.letter != '\0' && flag.letter == letter) {
        flag.set(*reading.options);
        reading.spellings[flag.word] = spelling;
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
  // The default is filled in only now because, during the reading, kNone is what tells SetCommand
  // and the test for a command word that no command has been given.
  if (options.command == Command::kNone) options.command = Command::kPack;
  const std::string command = CommandWord(options.command);
  if (!reading.threadsSpelling.empty() && options.command == Command::kInfo) {
    error = "option '" + reading.threadsSpelling + "' goes with pack, unpack and test only";
    return false;
  }
  if (options.json && options.command != Command::kInfo) {
    error = "option '" + reading.Spelling("json") + "' goes with info only";
    return false;
  }
  if (options.strict && options.command != Command::kTest) {
    error = "option '" + reading.Spelling("strict") + "' goes with test only";
    return false;
  }
  const bool writes = options.command == Command::kPack || options.command == Command::kUnpack;
  if (!writes) {
    // Asks for spellings rather than the option fields, so one loop serves all three. The error
    // follows the order of this list, not the order typed: "qz -t -f -c" complains about '-c'.
    for (const char* word : {"stdout", "force", "update"}) {
      if (!reading.Spelling(word).empty()) {
        error = "option '" + reading.Spelling(word) + "' goes with pack and unpack only";
        return false;
      }
    }
    if (!reading.outputSpelling.empty()) {
      error = "option '" + reading.outputSpelling + "' goes with pack and unpack only";
      return false;
    }
  }
  // Comes after the check above, so for test and info the error is that these options do not
  // belong there, not that they clash.
  if (options.force && options.update) {
    error = "options '" + reading.Spelling("force") + "' and '" + reading.Spelling("update") +
            "' do not go together: the first replaces every existing destination, the second " +
            "only an older one";
    return false;
  }
  if (!reading.outputSpelling.empty()) {
    if (options.toStandardOutput) {
      error = "options '" + reading.outputSpelling + "' and '" + reading.Spelling("stdout") +
              "' do not go together: the result goes to a file or to standard output";
      return false;
    }
    // No file at all is allowed, as the source may then be standard input. With -r even a single
    // operand is refused, since one directory can stand for many files.
    if (options.files.size() > 1 || options.recursive) {
      error = "option '" + reading.outputSpelling +
              "' names the destination of one file: " + command + " with it takes one FILE" +
              (options.recursive ? std::string(", and no '") + reading.Spelling("recursive") + "'"
                                 : "");
      return false;
    }
  }
  // The other commands may come with no file and work on standard input; info cannot, and the loop
  // below refuses it '-' as well.
  if (options.command == Command::kInfo && options.files.empty()) {
    error = "info takes at least one FILE";
    return false;
  }
  // Counts the '-' operands. One written after "--" counts too, because ParseArguments stores it
  // as the same "-" in `files`.
  int fromInput = 0;
  for (const std::string& file : options.files) {
    if (file != "-") continue;
    ++fromInput;
    if (options.command == Command::kInfo) {
      error = command + " reads a file, not standard input ('-')";
      return false;
    }
  }
  // The first '-' would read the stream to its end and leave nothing for a second.
  if (fromInput > 1) {
    error = "standard input ('-') can be read only once";
    return false;
  }
  if (!reading.nameSpelling.empty()) {
    if (options.command != Command::kPack) {
      error = "option '" + reading.nameSpelling + "' goes with pack only";
      return false;
    }
    // A file records its own name; only the container of a stream takes one.
    if (!options.files.empty() && fromInput == 0) {
      error = "option '" + reading.nameSpelling +
              "' names what the container of standard input records: pack '-', or no FILE";
      return false;
    }
  }
  // Limited to pack: unpack with -c may take several files, whose restored bytes follow one
  // another on the output.
  if (options.command == Command::kPack && options.toStandardOutput && options.files.size() > 1) {
    error = "option '" + reading.Spelling("stdout") + "' writes one container: pack takes one FILE";
    return false;
  }
  return true;
}

}  // namespace

// `error` is written only when the result is kUsageError. For kHelp, kVersion and errors met while
// reading, `options` holds just what came before that point and CheckFit has not run, so callers
// should use it only after kRun.
Parsed ParseArguments(std::span<const std::string> arguments, Options* options,
                      std::string* error) {
  *options = Options();
  // The initialisers follow the order of Reading's fields: the two pointers, then five empty ones.
  // A field added in the middle shifts them.
  Reading reading{options, error, {}, {}, {}, {}, {}};
  bool optionsEnded = false;
  for (size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The size test lets a lone "-" fall through as an operand, and it also makes argument[1]
    // below valid.
    if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      Following following;
      if (index + 1 < arguments.size()) following.argument = &arguments[index + 1];
      const Parsed parsed = argument[1] == '-' ? ReadLongOption(reading, argument, following)
                                               : ReadShortOptions(reading, argument, following);
      // The first argument that settles the outcome wins: "qz --help --bogus" shows the help, "qz
      // --bogus --help" is an error.
      if (parsed != Parsed::kRun) return parsed;
      if (following.taken) ++index;
      continue;
    }
    // The first operand may be the command's word, unless an option gave the command or "--"
    // came before it; any other operand is a file.
    if (!optionsEnded && options->command == Command::kNone && options->files.empty()) {
      bool isCommand = false;
      for (const CommandName& name : kCommands) {
        if (argument == name.word) {
          // The result can be ignored: the command is still kNone here, and SetCommand refuses
          // only when another one is set.
          SetCommand(reading, name.command, argument);
          isCommand = true;
        }
      }
      if (isCommand) continue;
    }
    options->files.push_back(argument);
  }
  return CheckFit(reading) ? Parsed::kRun : Parsed::kUsageError;
}

// Returns static text, which the caller must not free; the same goes for ShortUsageText.
const char* UsageText() { return kUsage; }

const char* ShortUsageText() { return kShortUsage; }

// Built anew at each call and returned by value, with its newline already at the end.
std::string VersionText() {
  return std::string("qz ") + QZ_VERSION +
         " (Tarvolk for Linux: the program's compress and restore for a terminal)\n";
}

}  // namespace qz
