/*
 * Feeds number texts to ParseWord and whole argument lists to ParseArguments, inside the test's
 * own process. Three tables drive three parameterised tests: numbers, lists that must parse, and
 * lists that must be refused. A row carries its input together with the result it should give, so
 * a new case is normally one more row and no new code. The tests share no state, and every one of
 * them starts from a fresh value or Invocation, so they can run in any order.
 */
#include "tools/qorsend/arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qorsend {
namespace {

// An empty `expected` means that the text must be refused; otherwise it is the value to be stored.
struct WordCase {
  const char* name;
  const char* text;
  std::optional<uint16_t> expected;
};

// The rows close in on both ends of 16 bits: 65535 and 0xFFFF pass, while 65536 and 0x10000, the
// same number, do not. "0199" must give 199, so a leading zero does not switch to octal. Signs,
// blanks and trailing characters are refused instead of skipped, as strtol would skip or stop at
// them.
const WordCase kWordCases[] = {
    {"Zero", "0", 0},
    {"Decimal", "2001", 2001},
    {"LeadingZeros", "0199", 199},
    {"Largest", "65535", 65535},
    {"Hexadecimal", "0x0111", 0x0111},
    {"UpperCaseHexadecimal", "0XFFFF", 0xFFFF},
    {"OneTooLarge", "65536", std::nullopt},
    {"HexadecimalTooLarge", "0x10000", std::nullopt},
    {"FarTooLarge", "99999999999999999999999", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Negative", "-1", std::nullopt},
    {"PlusSign", "+1", std::nullopt},
    {"LeadingBlank", " 1", std::nullopt},
    {"TrailingBlank", "1 ", std::nullopt},
    {"TrailingJunk", "12x", std::nullopt},
    {"HexadecimalDigitsInDecimal", "1f", std::nullopt},
    {"PrefixOnly", "0x", std::nullopt},
    {"BadHexadecimalDigit", "0xg", std::nullopt},
    {"Exponent", "1e3", std::nullopt},
    {"SignAfterPrefix", "0x-1", std::nullopt},
};

class ParsesWord : public testing::TestWithParam<WordCase> {};

TEST_P(ParsesWord, OnlyPlainNumbersThatFit) {
  // A marker that no row expects. After a refusal value_or(4242) asks for it again, so "65536"
  // must give false and also leave the caller's variable untouched.
  uint16_t value = 4242;
  const bool parsed = ParseWord(GetParam().text, &value);
  EXPECT_EQ(parsed, GetParam().expected.has_value());
  EXPECT_EQ(value, GetParam().expected.value_or(4242));
}

// The row's name becomes the end of the test's name. Googletest accepts only letters, digits and
// underscores there, and no two rows of a table may share a name.
INSTANTIATE_TEST_SUITE_P(Cases, ParsesWord, testing::ValuesIn(kWordCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row spells out the whole Invocation, so fields that the command line does not mention are
// checked as well: "close" must leave the names empty, the numbers 0 and `start` false.
struct ValidCase {
  const char* name;
  std::vector<std::string> arguments;
  Action action;
  const char* source;
  const char* destination;
  const char* className;
  uint16_t message;
  uint16_t wParam;
  const char* text;
  bool start;
  // -1 is what remains when no --timeout was given.
  int timeoutMs;
};

// Options may stand before, between or after the operands, and a value may follow its option as
// the next argument or after an equals sign. The argument after --text is taken as it is, even
// "--start", which then must not set `start`. After "--" everything is a name, and "-h" wins even
// beside an unknown command.
const ValidCase kValidCases[] = {
    {"Compress", {"compress", "a.txt", "a.qz"}, Action::Compress, "a.txt", "a.qz", "", 0, 0, "",
     false, -1},
    {"Restore", {"restore", "a.qz", "a.txt"}, Action::Restore, "a.qz", "a.txt", "", 0, 0, "",
     false, -1},
    {"Close", {"close"}, Action::Close, "", "", "", 0, 0, "", false, -1},
    {"StartAndTimeoutAnywhere", {"compress", "--start", "a", "--timeout", "500", "b"},
     Action::Compress, "a", "b", "", 0, 0, "", true, 500},
    {"Send",
     {"send", "--class", "Tarvolk", "--msg", "0x0111", "--wparam", "2001", "--text", "A B"},
     Action::Send, "", "", "Tarvolk", 0x0111, 2001, "A B", false, -1},
    {"SendWithEqualsAndNoText", {"send", "--class=Other", "--msg=16", "--wparam=0"}, Action::Send,
     "", "", "Other", 16, 0, "", false, -1},
    {"SendWithTextThatLooksLikeAnOption",
     {"send", "--class", "T", "--msg", "1", "--wparam", "1", "--text", "--start"}, Action::Send,
     "", "", "T", 1, 1, "--start", false, -1},
    {"NamesAfterDoubleDash", {"compress", "--", "-a", "--b"}, Action::Compress, "-a", "--b", "",
     0, 0, "", false, -1},
    {"LoneDashIsAName", {"compress", "-", "b"}, Action::Compress, "-", "b", "", 0, 0, "", false,
     -1},
    {"Help", {"--help"}, Action::Help, "", "", "", 0, 0, "", false, -1},
    {"Version", {"--version"}, Action::Version, "", "", "", 0, 0, "", false, -1},
    {"ShortVersion", {"-V"}, Action::Version, "", "", "", 0, 0, "", false, -1},
    {"HelpWinsOverAnythingElse", {"frobnicate", "-h"}, Action::Help, "", "", "", 0, 0, "", false,
     -1},
};

class ParsesArguments : public testing::TestWithParam<ValidCase> {};

TEST_P(ParsesArguments, IntoTheInvocation) {
  const ValidCase& test = GetParam();
  Invocation invocation;
  std::string error;
  // Stops here on a refusal, because the fields compared below would then say nothing, and shows
  // the parser's own error.
  ASSERT_TRUE(ParseArguments(test.arguments, &invocation, &error)) << error;
  EXPECT_EQ(invocation.action, test.action);
  EXPECT_EQ(invocation.source, test.source);
  EXPECT_EQ(invocation.destination, test.destination);
  EXPECT_EQ(invocation.className, test.className);
  EXPECT_EQ(invocation.message, test.message);
  EXPECT_EQ(invocation.wParam, test.wParam);
  EXPECT_EQ(invocation.text, test.text);
  EXPECT_EQ(invocation.start, test.start);
  EXPECT_EQ(invocation.timeoutMs, test.timeoutMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParsesArguments, testing::ValuesIn(kValidCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Has no expected Invocation: for a refused list only the false result and the error text are
// checked.
struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // a part of the error
};

// Most send rows are complete commands with a single thing spoiled, so that the error can come
// only from that. An empty --class= counts as no class at all. The timeout 4294967296 is 2 to the
// 32nd, which would wrap to 0 if it were cut to 32 bits without a range check.
const UsageCase kUsageCases[] = {
    {"Nothing", {}, "no command given"},
    {"OnlyOptions", {"--start"}, "no command given"},
    {"UnknownCommand", {"frobnicate"}, "unknown command frobnicate"},
    {"UnknownOption", {"--force", "close"}, "unknown option --force"},
    {"ShortOptionUnknown", {"-s", "close"}, "unknown option -s"},
    {"CompressWithOneName", {"compress", "a"}, "compress takes a source and a destination, not 1"},
    {"RestoreWithThreeNames", {"restore", "a", "b", "c"}, "not 3 operands"},
    {"CloseWithAName", {"close", "a"}, "close takes no file names"},
    {"SendWithAName", {"send", "a", "--class", "T", "--msg", "1", "--wparam", "1"},
     "send takes no file names"},
    {"SendWithoutClass", {"send", "--msg", "1", "--wparam", "1"}, "send needs --class"},
    {"SendWithEmptyClass", {"send", "--class=", "--msg", "1", "--wparam", "1"},
     "send needs --class"},
    {"SendWithoutMessage", {"send", "--class", "T", "--wparam", "1"}, "send needs --msg"},
    {"SendWithoutWParam", {"send", "--class", "T", "--msg", "1"}, "send needs --wparam"},
    {"MessageTooLarge", {"send", "--class", "T", "--msg", "65536", "--wparam", "1"},
     "--msg wants a number from 0 to 65535"},
    {"WParamNegative", {"send", "--class", "T", "--msg", "1", "--wparam", "-1"},
     "--wparam wants a number"},
    {"WParamJunk", {"send", "--class", "T", "--msg", "1", "--wparam", "2001x"},
     "not \"2001x\""},
    {"OptionWithoutValue", {"send", "--class", "T", "--msg"}, "--msg needs a value"},
    {"OptionTwice", {"send", "--class", "T", "--class", "U", "--msg", "1", "--wparam", "1"},
     "--class is given twice"},
    {"SendOptionForCompress", {"compress", "--class", "T", "a", "b"},
     "--class belongs to the send command only"},
    {"TextForClose", {"close", "--text", "x"}, "--text belongs to the send command only"},
    {"TimeoutZero", {"--timeout", "0", "close"}, "--timeout wants a number of milliseconds"},
    {"TimeoutJunk", {"--timeout", "5s", "close"}, "--timeout wants"},
    {"TimeoutTooLarge", {"--timeout", "4294967296", "close"}, "--timeout wants"},
};

class RefusesArguments : public testing::TestWithParam<UsageCase> {};

TEST_P(RefusesArguments, WithAMessageSayingWhy) {
  Invocation invocation;
  std::string error;
  EXPECT_FALSE(ParseArguments(GetParam().arguments, &invocation, &error));
  // Looks for a part of the text, so the wording around it may change without touching the table.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusesArguments, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorsend
