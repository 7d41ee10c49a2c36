// Reading qz's command line: commands as words and as options, joined and long options,
// options anywhere, "--" and "-".
#include "tools/qz/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Command lines in tables, each with the qz::Options or the error that qz::ParseArguments must
// give for it; the program's own name is not among the arguments. A parameterized test per table
// starts each row with fresh Options, so what a row leaves unsaid is checked at its default. The
// plain tests after them cover options tied to one command, pairs that do not fit together, and
// the help and version requests. Several of these pass the same Options and error string to one
// reading after another, so they also depend on each reading replacing what the last one left.
struct ArgumentCase {
  // Becomes the last part of the test's name, so within a table it must be unique and made of
  // letters and digits.
  const char* name;
  std::vector<std::string> arguments;
  qz::Command command;
  // Compared as a whole, so the order in which the names were given counts too.
  std::vector<std::string> files;
  bool toStandardOutput;
  bool force;
  std::string output;
  qz::Verbosity verbosity;
};

using qz::Command;
using qz::Verbosity;

// Without a command the reading is a pack. A command word counts only as the first bare word, so
// in {"pack", "unpack"} the second is a file, while a command option such as -z may follow the
// names. An option that takes a value uses up the rest of its joined word: "-ob" is -o with the
// value "b", not -o and -b. After "--" everything is a file, even "pack" or "-f", and a lone "-"
// is a file name as well.
const ArgumentCase kArgumentCases[] = {
    {"OneName", {"a"}, Command::kPack, {"a"}, false, false, "", Verbosity::kNormal},
    {"SeveralNames", {"a", "b", "c"}, Command::kPack, {"a", "b", "c"}, false, false, "",
     Verbosity::kNormal},
    {"PackWord", {"pack", "a"}, Command::kPack, {"a"}, false, false, "", Verbosity::kNormal},
    {"PackWordTakesEveryNameAsASource", {"pack", "a", "b"}, Command::kPack, {"a", "b"}, false,
     false, "", Verbosity::kNormal},
    {"UnpackOption", {"-d", "a.qz", "b.qz"}, Command::kUnpack, {"a.qz", "b.qz"}, false, false, "",
     Verbosity::kNormal},
    {"LongCommandOption", {"--decompress", "a.qz"}, Command::kUnpack, {"a.qz"}, false, false, "",
     Verbosity::kNormal},
    {"ListWord", {"list", "a.qz"}, Command::kInfo, {"a.qz"}, false, false, "",
     Verbosity::kNormal},
    {"JoinedOptions", {"pack", "-cfk", "a"}, Command::kPack, {"a"}, true, true, "",
     Verbosity::kNormal},
    {"CommandJoinedWithOptions", {"-dc", "a.qz"}, Command::kUnpack, {"a.qz"}, true, false, "",
     Verbosity::kNormal},
    {"OptionsAfterTheFiles", {"unpack", "a.qz", "-f", "--stdout"}, Command::kUnpack, {"a.qz"},
     true, true, "", Verbosity::kNormal},
    {"CommandOptionAfterTheName", {"f.txt", "-z"}, Command::kPack, {"f.txt"}, false, false, "",
     Verbosity::kNormal},
    {"SeveralIsAcceptedAndChangesNothing", {"-m", "pack", "a", "b", "c"}, Command::kPack,
     {"a", "b", "c"}, false, false, "", Verbosity::kNormal},
    {"Output", {"a", "-o", "b.qz"}, Command::kPack, {"a"}, false, false, "b.qz",
     Verbosity::kNormal},
    {"OutputJoined", {"-d", "-ob", "a.qz"}, Command::kUnpack, {"a.qz"}, false, false, "b",
     Verbosity::kNormal},
    {"OutputLong", {"--output=b", "-d", "a.qz"}, Command::kUnpack, {"a.qz"}, false, false, "b",
     Verbosity::kNormal},
    {"OutputFromStandardInput", {"-d", "-", "--output", "b"}, Command::kUnpack, {"-"}, false,
     false, "b", Verbosity::kNormal},
    {"LastVerbosityCounts", {"test", "-v", "-q", "a"}, Command::kTest, {"a"}, false, false, "",
     Verbosity::kQuiet},
    {"Verbose", {"test", "--verbose", "a"}, Command::kTest, {"a"}, false, false, "",
     Verbosity::kVerbose},
    {"StandardInput", {"unpack", "-"}, Command::kUnpack, {"-"}, false, false, "",
     Verbosity::kNormal},
    {"NoFileIsNoUsageError", {"-d"}, Command::kUnpack, {}, false, false, "", Verbosity::kNormal},
    {"DashesEndTheOptions", {"unpack", "--", "-f", "-c"}, Command::kUnpack, {"-f", "-c"}, false,
     false, "", Verbosity::kNormal},
    {"DashesMakeACommandWordAFile", {"--", "pack", "x"}, Command::kPack, {"pack", "x"}, false,
     false, "", Verbosity::kNormal},
    {"FileNamedLikeACommand", {"pack", "unpack"}, Command::kPack, {"unpack"}, false, false, "",
     Verbosity::kNormal},
};

// Holds no state; it only ties the row type to the test.
class ArgumentsRead : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentsRead, AsUsersGiveThem) {
  qz::Options options;
  std::string error;
  // ASSERT, not EXPECT: after a refused reading the fields below mean nothing, and the parser's
  // error text is what explains the failure.
  ASSERT_EQ(qz::ParseArguments(GetParam().arguments, &options, &error), qz::Parsed::kRun) << error;
  EXPECT_EQ(options.command, GetParam().command);
  EXPECT_EQ(options.files, GetParam().files);
  EXPECT_EQ(options.toStandardOutput, GetParam().toStandardOutput);
  EXPECT_EQ(options.force, GetParam().force);
  EXPECT_EQ(options.output, GetParam().output);
  EXPECT_EQ(options.verbosity, GetParam().verbosity);
}

// The lambda puts the row's name into the test's name, as in
// Cases/ArgumentsRead.AsUsersGiveThem/OneName, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Cases, ArgumentsRead, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// -j and --threads: the number joined or apart, for the commands that code pieces.
struct ThreadsCase {
  // Test name suffix, under the same rule as in ArgumentCase.
  const char* name;
  std::vector<std::string> arguments;
  int threads;            // what is read, for a reading that runs
  const char* error;      // else the usage error
};

// Zero is both the default and the spelled-out wish for every processor, so the two read alike.
// 256 and 257 sit on either side of the upper limit. The number is the rest of the word or else
// the next argument, whatever that is: "-j a b" takes "a" as the number and fails on it. The error
// shows option and value with a blank between them however they were typed, so "--threads=4x" is
// reported as '--threads 4x'. In rows with an error the 0 is only a filler and is not compared.
const ThreadsCase kThreadsCases[] = {
    {"Default", {"pack", "a"}, 0, nullptr},
    {"Apart", {"pack", "-j", "4", "a"}, 4, nullptr},
    {"Joined", {"pack", "-j12", "a"}, 12, nullptr},
    {"AfterOtherLetters", {"unpack", "-cj3", "a.qz"}, 3, nullptr},
    {"AsZstdSpellsIt", {"-T4", "a"}, 4, nullptr},
    {"LongWithEquals", {"test", "--threads=2", "a.qz"}, 2, nullptr},
    {"LongApart", {"--threads", "7", "test", "a.qz"}, 7, nullptr},
    {"ZeroIsEveryProcessor", {"pack", "-j", "0", "a"}, 0, nullptr},
    {"Largest", {"pack", "-j", "256", "a"}, 256, nullptr},
    {"TooMany", {"pack", "-j", "257", "a"}, 0,
     "'-j 257': give a number of threads from 0 (one for every processor) to 256"},
    {"Negative", {"pack", "-j-1", "a"}, 0,
     "'-j -1': give a number of threads from 0 (one for every processor) to 256"},
    {"NotANumber", {"pack", "-j", "a", "b"}, 0,
     "'-j a': give a number of threads from 0 (one for every processor) to 256"},
    {"TrailingLetters", {"pack", "--threads=4x", "a"}, 0,
     "'--threads 4x': give a number of threads from 0 (one for every processor) to 256"},
    {"MissingNumber", {"pack", "a", "-j"}, 0, "option '-j' takes a number"},
    {"MissingLongNumber", {"pack", "a", "--threads"}, 0, "option '--threads' takes a number"},
    {"NotWithInfo", {"info", "-j", "2", "a.qz"}, 0,
     "option '-j' goes with pack, unpack and test only"},
};

class ThreadsRead : public ::testing::TestWithParam<ThreadsCase> {};

// One body serves both kinds of row; a null error marks a reading that must run.
TEST_P(ThreadsRead, AsUsersGiveThem) {
  qz::Options options;
  std::string error;
  // Kept in a variable rather than asserted at once, because the row decides which result is
  // right.
  const qz::Parsed parsed = qz::ParseArguments(GetParam().arguments, &options, &error);
  if (GetParam().error == nullptr) {
    ASSERT_EQ(parsed, qz::Parsed::kRun) << error;
    EXPECT_EQ(options.threads, GetParam().threads);
    // Shows that a number standing apart was used up by its option: in {"pack", "-j", "4", "a"} a
    // parser that missed this would count "4" and "a" as two files.
    EXPECT_EQ(options.files.size(), 1u);
  } else {
    EXPECT_EQ(parsed, qz::Parsed::kUsageError);
    // The whole text must match, so a new wording in the parser needs the rows changed with it.
    EXPECT_EQ(error, GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadsRead, ::testing::ValuesIn(kThreadsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LevelCase {
  const char* name;
  std::vector<std::string> arguments;
  // 0 stands for exact packing, with no level; 1 to 9 are the levels.
  int level;
  bool toStandardOutput;
};

// --fast is level 1, --best is 9, and --exact takes back a level given before it. The last one
// given counts, even after the file name: "-1 a -9" gives 9. Digits join with letters in either
// order, as "-9c" and "-c3" show. Unpack and test accept a level too and it is still stored, so a
// row for them expects 9 and not 0.
const LevelCase kLevelCases[] = {
    {"NoneIsExact", {"pack", "a"}, 0, false},
    {"Digit", {"pack", "-5", "a"}, 5, false},
    {"Fast", {"pack", "--fast", "a"}, 1, false},
    {"Best", {"pack", "--best", "a"}, 9, false},
    {"ExactAfterALevel", {"pack", "-9", "--exact", "a"}, 0, false},
    {"LastLevelCounts", {"pack", "-1", "a", "-9"}, 9, false},
    {"JoinedWithLetters", {"-9c", "pack", "a"}, 9, true},
    {"LettersJoinedWithADigit", {"pack", "-c3", "a"}, 3, true},
    {"UnpackAcceptsOne", {"unpack", "-9", "a.qz"}, 9, false},
    {"TestAcceptsOne", {"test", "--best", "a.qz"}, 9, false},
};

class LevelsRead : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelsRead, AsGzipUsersGiveThem) {
  qz::Options options;
  std::string error;
  ASSERT_EQ(qz::ParseArguments(GetParam().arguments, &options, &error), qz::Parsed::kRun) << error;
  EXPECT_EQ(options.level, GetParam().level);
  EXPECT_EQ(options.toStandardOutput, GetParam().toStandardOutput);
  // Neither the level nor a command word may end up among the files.
  EXPECT_EQ(options.files.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelsRead, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The digits start at 1: "-0" is refused as unknown and is not a second spelling of --exact,
// although exact packing is stored as level 0.
TEST(Arguments, NoLevelZero) {
  qz::Options options;
  std::string error;
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "-0", "a"}, &options, &error),
            qz::Parsed::kUsageError);
  EXPECT_EQ(error, "unknown option '-0'");
}

// The same option passes with one command and is refused with another, so the check depends on the
// command and not on the option alone.
TEST(Arguments, JsonOnlyWithInfo) {
  qz::Options options;
  std::string error;
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"info", "--json", "a"}, &options, &error),
            qz::Parsed::kRun);
  EXPECT_TRUE(options.json);
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"test", "--json", "a"}, &options, &error),
            qz::Parsed::kUsageError);
  EXPECT_EQ(error, "option '--json' goes with info only");
}

TEST(Arguments, StrictOnlyWithTest) {
  qz::Options options;
  std::string error;
  // The option follows the file name here, so whether it fits can only be judged with the command
  // known from elsewhere on the line.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"test", "a", "--strict"}, &options, &error),
            qz::Parsed::kRun);
  EXPECT_TRUE(options.strict);
  EXPECT_FALSE(options.json);
  // "-t" is the option form of test, and the rule for --json holds for it as it does for the word.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"-t", "--json", "a"}, &options, &error),
            qz::Parsed::kUsageError);
  EXPECT_EQ(error, "option '--json' goes with info only");
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"unpack", "--strict", "a"}, &options,
                               &error),
            qz::Parsed::kUsageError);
  // error still held the --json text from the call before, so this passes only if a new error
  // replaces the old one instead of being added to it.
  EXPECT_EQ(error, "option '--strict' goes with test only");
}

TEST(Arguments, SyncInEitherSpellingAnywhere) {
  qz::Options options;
  std::string error;
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "a", "--sync"}, &options, &error),
            qz::Parsed::kRun);
  EXPECT_TRUE(options.sync);
  EXPECT_EQ(options.files, std::vector<std::string>{"a"});
  // The long spelling sets the same field, here placed before the command.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"--synchronous", "-d", "a.qz"}, &options,
                               &error),
            qz::Parsed::kRun);
  EXPECT_TRUE(options.sync);
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "a"}, &options, &error),
            qz::Parsed::kRun);
  // options.sync was left true by the reading before, so this holds only if ParseArguments resets
  // the options it is handed.
  EXPECT_FALSE(options.sync);
  // With --json it is still --json that is named when that does not fit.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "--sync", "--json", "a"}, &options,
                               &error),
            qz::Parsed::kUsageError);
  EXPECT_EQ(error, "option '--json' goes with info only");
}

// Joined letters set each of their options, and --force is refused next to --update.
TEST(Arguments, UpdateRecursiveAndForce) {
  qz::Options options;
  std::string error;
  ASSERT_EQ(qz::ParseArguments(std::vector<std::string>{"-ru", "dir"}, &options, &error),
            qz::Parsed::kRun)
      << error;
  EXPECT_TRUE(options.recursive);
  EXPECT_TRUE(options.update);
  EXPECT_FALSE(options.force);
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"--update", "--force", "a"}, &options,
                               &error),
            qz::Parsed::kUsageError);
  // rfind with position 0 can match only at the very start, so this is a prefix test; the rest of
  // the message is left open.
  EXPECT_EQ(error.rfind("options '--force' and '--update' do not go together", 0), 0u) << error;
}

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
  qz::Options options;
  std::string error;
  // Help is asked for last, after a command and an option, and still decides the result.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "-c", "-h"}, &options, &error),
            qz::Parsed::kHelp);
  // Version comes first, and the unknown option after it no longer makes a usage error.
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"-V", "--nonsense"}, &options, &error),
            qz::Parsed::kVersion);
}

}  // namespace
