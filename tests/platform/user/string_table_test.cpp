// String tables: the text form, and LoadString's CP932 copies, truncation and missing ids.
#include <cstring>

#include "platform/kernel/kernel.h"
#include "platform/kernel/resources.h"
#include "platform/user/resource_formats.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

// Checks two steps of the string tables: ParseStringTable turning the text form into ids and
// strings, and LoadString finding a table among a program's resources and copying one string into
// the caller's buffer. The parse cases carry either the expected table or a piece of the expected
// error. The load cases give an id and a buffer size with the bytes that should arrive. Table
// texts are UTF-8, while the copies are CP932, so sizes and counts are in CP932 bytes. Resources
// hold bare pointers to the table texts, which therefore live as long as the program.
struct ParseCase {
  const char* name;
  const char* text;
  bool ok;
  StringTable strings;
  const char* errorPart;
};

// The doubled backslashes leave an escape in the text for the parser to resolve; single ones are
// resolved by C++. Ids may be decimal or hexadecimal, 0x21 being 33, and 65536 is the first one
// too large.
const ParseCase kParseCases[] = {
    {"Entries", "1 \"** System Message **\"\n2 \"Tarvolk\"\n", true,
     {{1, "** System Message **"}, {2, "Tarvolk"}}, ""},
    {"Escapes", "7 \"a\\rb\\nc\\td\\\"e\\\\f\"\n", true, {{7, "a\rb\nc\td\"e\\f"}}, ""},
    {"CommentsBlanksCrLfAndHexId", "# catalogue\r\n\r\n0x21 \"3\"\r\n", true, {{33, "3"}}, ""},
    {"EmptyText", "5 \"\"\n", true, {{5, ""}}, ""},
    {"Utf8Text", "8 \"いやーん\"", true, {{8, "いやーん"}}, ""},
    {"DuplicateId", "1 \"a\"\n1 \"b\"\n", false, {}, "line 2"},
    {"UnknownEscape", "1 \"a\\qb\"\n", false, {}, "escape"},
    {"UnclosedQuote", "1 \"abc\n", false, {}, "not closed"},
    {"IdOutOfRange", "65536 \"a\"\n", false, {}, "65535"},
    {"NegativeId", "-1 \"a\"\n", false, {}, "65535"},
    {"TextNotQuoted", "1 abc\n", false, {}, "quoted"},
    {"SomethingAfterTheText", "1 \"a\" b\n", false, {}, "quoted"},
    {"QuoteGluedToAWord", "1 \"a\"b\n", false, {}, "blank"},
    {"ControlCharacterInText", "1 \"a\x01\"\n", false, {}, "control"},
};

class StringTableText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StringTableText, Parses) {
  const ParseCase& c = GetParam();
  // Starts with an old entry to show that parsing replaces the table instead of adding to it, and
  // that a failure leaves it empty.
  StringTable table{{99, "old"}};
  std::string error;
  ASSERT_EQ(ParseStringTable(c.text, &table, &error), c.ok) << error;
  if (!c.ok) {
    EXPECT_TRUE(table.empty());
    // Only a part of the message is compared, so its wording may change around that part.
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(table, c.strings);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringTableText, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr char kStrings[] =
    "# the test catalogue\n"
    "2 \"Tarvolk\"\n"
    "7 \"見ちゃいや！\\rあたしは開けないの...\"\n"
    "9 \"😀 has no CP932 form\"\n"
    "10 \"あい\"\n";
// The first line is good and the second lacks its quotes. The whole table is refused, so id 2
// cannot be loaded either.
constexpr char kBroken[] = "2 \"Tarvolk\"\n3 Dorvant\n";

const ResourceEntry kResources[] = {
    {"STRINGTABLE", "STRINGS", reinterpret_cast<const unsigned char*>(kStrings),
     sizeof kStrings - 1},
};
const ResourceEntry kBrokenResources[] = {
    {"STRINGTABLE", "STRINGS", reinterpret_cast<const unsigned char*>(kBroken),
     sizeof kBroken - 1},
};

// Lets the expected texts be written in UTF-8. The cases below call it while they are being built,
// before main starts.
std::string Cp932(const char* utf8) {
  const auto text = Cp932FromUtf8(utf8);
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

struct LoadCase {
  const char* name;
  UINT id;
  int size;
  std::string expected;
};

// The size counts the terminator: 8 just holds the seven letters of "Tarvolk", and 4 leaves room
// for "Tar".
const LoadCase kLoadCases[] = {
    {"Whole", 2, 145, "Tarvolk"},
    {"ExactFit", 2, 8, "Tarvolk"},
    {"CutToSizeLessOne", 2, 4, "Tar"},
    {"SizeOneGivesEmpty", 2, 1, ""},
    {"JapaneseWithLineBreak", 7, 256, Cp932("見ちゃいや！\rあたしは開けないの...")},
    // "あい" is four bytes: with room for three, the second character is not cut in two.
    {"DoubleByteCharacterIsNotCut", 10, 4, Cp932("あ")},
    {"DoubleByteCharactersFit", 10, 5, Cp932("あい")},
    {"MissingId", 3, 64, ""},
    {"TextWithoutCp932FormIsMissing", 9, 64, ""},
};

class LoadingStrings : public UserTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingStrings, CopiesAsThePlatformDid) {
  const LoadCase& c = GetParam();
  const HINSTANCE instance = CreateProgramInstance(kResources);
  char buffer[300];
  // The filler makes a write beyond the given size visible. The buffer's 300 bytes exceed the
  // largest size used, 256, so the byte at that size can always be read.
  std::memset(buffer, 'Z', sizeof buffer);
  ::testing::internal::CaptureStderr();
  const int count = LoadString(instance, c.id, buffer, c.size);
  ::testing::internal::GetCapturedStderr();
  // The count is in bytes without the terminator: two double-byte characters give 4.
  EXPECT_EQ(count, static_cast<int>(c.expected.size()));
  EXPECT_EQ(std::string(buffer), c.expected);
  EXPECT_EQ(buffer[c.size], 'Z');  // nothing written past the buffer
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadingStrings, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserTest, LoadStringRefusesBadArgumentsAndBrokenTables) {
  const HINSTANCE instance = CreateProgramInstance(kResources);
  char buffer[8] = "keep";
  // With a size of 0 there is no room even for a terminator, so the buffer must stay as it was.
  EXPECT_EQ(LoadString(instance, 2, buffer, 0), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(LoadString(instance, 2, nullptr, 8), 0);
  // Here the buffer is usable and only the instance is missing, so the text is emptied as well as
  // 0 returned.
  EXPECT_EQ(LoadString(nullptr, 2, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");

  const HINSTANCE broken = CreateProgramInstance(kBrokenResources);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadString(broken, 2, buffer, sizeof buffer), 0);
  // The second load repeats the failure to show that the table's error is not logged again.
  EXPECT_EQ(LoadString(broken, 2, buffer, sizeof buffer), 0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("line 2"), std::string::npos) << log;
  // The first and the last find meet at the same place only if the text occurs once.
  EXPECT_EQ(log.find("line 2"), log.rfind("line 2"));  // reported once
}

}  // namespace
}  // namespace qorwin::user_test
