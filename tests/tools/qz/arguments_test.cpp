// Reading qz's command line: commands as words and as options, joined and long options,
// options anywhere, "--" and "-".
#include "tools/qz/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  qz::Command command;
  std::vector<std::string> files;
  bool toStandardOutput;
  bool force;
  bool severalSources;
  qz::Verbosity verbosity;
};

using qz::Command;
using qz::Verbosity;

const ArgumentCase kArgumentCases[] = {
    {"PackWord", {"pack", "a"}, Command::kPack, {"a"}, false, false, false, Verbosity::kNormal},
    {"UnpackOption", {"-d", "a.qz", "b"}, Command::kUnpack, {"a.qz", "b"}, false, false, false,
     Verbosity::kNormal},
    {"LongCommandOption", {"--decompress", "a.qz"}, Command::kUnpack, {"a.qz"}, false, false,
     false, Verbosity::kNormal},
    {"ListWord", {"list", "a.qz"}, Command::kInfo, {"a.qz"}, false, false, false,
     Verbosity::kNormal},
    {"JoinedOptions", {"pack", "-cfk", "a"}, Command::kPack, {"a"}, true, true, false,
     Verbosity::kNormal},
    {"CommandJoinedWithOptions", {"-dc", "a.qz"}, Command::kUnpack, {"a.qz"}, true, false, false,
     Verbosity::kNormal},
    {"OptionsAfterTheFiles", {"unpack", "a.qz", "-f", "--stdout"}, Command::kUnpack, {"a.qz"},
     true, true, false, Verbosity::kNormal},
    {"OptionsBeforeTheCommand", {"-m", "pack", "a", "b", "c"}, Command::kPack, {"a", "b", "c"},
     false, false, true, Verbosity::kNormal},
    {"LastVerbosityCounts", {"test", "-v", "-q", "a"}, Command::kTest, {"a"}, false, false, false,
     Verbosity::kQuiet},
    {"Verbose", {"test", "--verbose", "a"}, Command::kTest, {"a"}, false, false, false,
     Verbosity::kVerbose},
    {"StandardInput", {"unpack", "-", "out"}, Command::kUnpack, {"-", "out"}, false, false, false,
     Verbosity::kNormal},
    {"DashesEndTheOptions", {"unpack", "--", "-f", "-c"}, Command::kUnpack, {"-f", "-c"}, false,
     false, false, Verbosity::kNormal},
    {"FileNamedLikeACommand", {"pack", "unpack"}, Command::kPack, {"unpack"}, false, false, false,
     Verbosity::kNormal},
};

class ArgumentsRead : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentsRead, AsUsersGiveThem) {
  qz::Options options;
  std::string error;
  ASSERT_EQ(qz::ParseArguments(GetParam().arguments, &options, &error), qz::Parsed::kRun) << error;
  EXPECT_EQ(options.command, GetParam().command);
  EXPECT_EQ(options.files, GetParam().files);
  EXPECT_EQ(options.toStandardOutput, GetParam().toStandardOutput);
  EXPECT_EQ(options.force, GetParam().force);
  EXPECT_EQ(options.severalSources, GetParam().severalSources);
  EXPECT_EQ(options.verbosity, GetParam().verbosity);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArgumentsRead, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
  qz::Options options;
  std::string error;
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"pack", "-c", "-h"}, &options, &error),
            qz::Parsed::kHelp);
  EXPECT_EQ(qz::ParseArguments(std::vector<std::string>{"-V", "--nonsense"}, &options, &error),
            qz::Parsed::kVersion);
}

}  // namespace
