/*
 * Checks the string functions on CP932 text, where the second byte of a two-byte character can
 * look like an ASCII letter or a backslash. Tables of cases drive parameterised tests, and a row's
 * name becomes part of the test's name, so it must be unique in its table and hold only letters,
 * digits or underscores. Stepping forward and backward share one case type. Tests that write under
 * a limit first fill the buffer with 0x7F, so a write past the permitted end shows as a changed
 * byte.
 */
#include "platform/kernel/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace qorwin;

// 表 (0x95 0x5C) ends in a byte that reads as a backslash; ア (0x83 0x41) in one that reads as
// an 'A'; ニ (0x83 0x6A) in one that reads as a 'j'.
#define HYO "\x95\x5C"
// Kept as literals of their own: a hex escape takes in every hex digit after it, so a "B" written
// straight after \x41 in one literal would become part of the escape. Joined as neighbouring
// literals, the bytes stay apart.
#define KATA_A "\x83\x41"
#define KATA_NI "\x83\x6A"

struct LeadByteCase {
  const char* name;
  int value;
  bool lead;
};

// Both edges of the two lead byte ranges, 0x81 to 0x9F and 0xE0 to 0xFC, with the values just
// outside them. The gap between them holds the single-byte half-width kana.
const LeadByteCase kLeadByteCases[] = {
    {"Zero", 0x00, false},       {"Backslash", 0x5C, false}, {"Below", 0x80, false},
    {"FirstLow", 0x81, true},    {"LastLow", 0x9F, true},    {"HalfWidthKana", 0xA0, false},
    {"HalfWidthEnd", 0xDF, false}, {"FirstHigh", 0xE0, true}, {"LastHigh", 0xFC, true},
    {"Above", 0xFD, false},      {"Top", 0xFF, false},
};

class LeadBytes : public testing::TestWithParam<LeadByteCase> {};

TEST_P(LeadBytes, FollowCodePage932) {
  const LeadByteCase& c = GetParam();
  // Compared with FALSE because any nonzero result counts as true.
  EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(c.value)) != FALSE, c.lead);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeadBytes, testing::ValuesIn(kLeadByteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `from` and `expected` are byte offsets from the start of `text`, not counts of characters.
struct StepCase {
  const char* name;
  const char* text;
  int from;
  int expected;
};

// A step never passes the terminating zero. In "a\x95" the lead byte at 1 has only the zero after
// it, so the step goes to 2 and not to 3, which would lie beyond the text.
const StepCase kNextCases[] = {
    {"SingleByte", "abc", 0, 1},
    {"DoubleByte", HYO "a", 0, 2},
    {"AfterDoubleByte", "a" HYO, 1, 3},
    {"AtZero", "ab", 2, 2},
    {"EmptyText", "", 0, 0},
    {"LeadByteBeforeZero", "a\x95", 1, 2},
    {"HalfWidthKanaIsSingle", "\xB1" "a", 0, 1},
};

class AnsiNextSteps : public testing::TestWithParam<StepCase> {};

TEST_P(AnsiNextSteps, OverWholeCharacters) {
  const StepCase& c = GetParam();
  EXPECT_EQ(AnsiNext(c.text + c.from) - c.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiNextSteps, testing::ValuesIn(kNextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "\x95\x95\\" from 3 shows why a look at the preceding bytes is not enough: they seem to form
// 0x95 0x5C starting at 1. Paired from the start, the two 0x95 bytes are one character, so the
// backslash stands alone at 2.
const StepCase kPrevCases[] = {
    {"SingleByte", "abc", 3, 2},
    {"TrailBackslashIsNotAStart", HYO, 2, 0},
    {"AfterLetterAndDoubleByte", "a" HYO, 3, 1},
    {"BackslashAfterDoubleByte", HYO "\\", 3, 2},
    {"TwoDoubleBytes", HYO HYO, 4, 2},
    {"LeadValueAsTrail", "\x95\x95\\", 3, 2},
    {"LoneLeadByteAtEnd", "a\x95", 2, 1},
    {"AtStart", "abc", 0, 0},
    {"FromSecondCharacter", HYO "a", 2, 0},
    {"PathEndingInDoubleByte", "C:\\" HYO, 5, 3},
};

class AnsiPrevSteps : public testing::TestWithParam<StepCase> {};

TEST_P(AnsiPrevSteps, BackByLeadByteRules) {
  const StepCase& c = GetParam();
  // The start of the text is passed too, since character boundaries can be settled only by
  // counting from a known one.
  EXPECT_EQ(AnsiPrev(c.text, c.text + c.from) - c.text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnsiPrevSteps, testing::ValuesIn(kPrevCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FoldCase {
  const char* name;
  const char* text;
  const char* lower;
  const char* upper;
};

// Folding the second byte would yield a different character: 0x6A read as 'j' would become 0x4A.
// The letter after each two-byte character shows that folding carries on behind it.
const FoldCase kFoldCases[] = {
    {"Ascii", "AbC:\\Dir1", "abc:\\dir1", "ABC:\\DIR1"},
    {"TrailByteA", KATA_A "B", KATA_A "b", KATA_A "B"},
    {"TrailByteLowerJ", KATA_NI "x", KATA_NI "x", KATA_NI "X"},
    {"AfterDoubleByte", HYO "Q", HYO "q", HYO "Q"},
    {"LoneLeadByteAtEnd", "A\x83", "a\x83", "A\x83"},
    {"NonAsciiLettersStay", "\xC0\xE9", "\xC0\xE9", "\xC0\xE9"},
    {"Empty", "", "", ""},
};

class CaseFolding : public testing::TestWithParam<FoldCase> {};

TEST_P(CaseFolding, LeavesDoubleByteCharactersAlone) {
  const FoldCase& c = GetParam();
  char lower[64];
  char upper[64];
  // Folding works in place, so each direction gets its own writable copy, and the pointer returned
  // must be that same buffer.
  std::strcpy(lower, c.text);
  std::strcpy(upper, c.text);
  EXPECT_EQ(AnsiLower(lower), lower);
  EXPECT_EQ(AnsiUpper(upper), upper);
  EXPECT_STREQ(lower, c.lower);
  EXPECT_STREQ(upper, c.upper);
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseFolding, testing::ValuesIn(kFoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `count` is the room in bytes, the terminating zero included.
struct CopyCase {
  const char* name;
  const char* source;
  int count;
  const char* expected;  // null: nothing written
};

// With "hello" and 5, four letters and the zero fit. The cut goes by bytes, not characters: "a"
// and a two-byte character with 3 leave 'a', a lone lead byte and the zero.
const CopyCase kCopyCases[] = {
    {"Fits", "hello", 6, "hello"},
    {"CutsOneShort", "hello", 5, "hell"},
    {"OnlyTheZero", "hello", 1, ""},
    {"ZeroCountWritesNothing", "hello", 0, nullptr},
    {"NegativeCountWritesNothing", "hello", -4, nullptr},
    {"RoomToSpare", "ab", 10, "ab"},
    {"CutsInsideDoubleByte", "a" HYO, 3, "a\x95"},
};

class BoundedCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(BoundedCopy, WritesAtMostCountBytes) {
  const CopyCase& c = GetParam();
  char buffer[32];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(lstrcpyn(buffer, c.source, c.count), buffer);
  if (c.expected == nullptr) {
    EXPECT_EQ(buffer[0], 0x7F);
    return;
  }
  EXPECT_STREQ(buffer, c.expected);
  // The zero counts as written, so "hello" with a count of 6 uses exactly 6 bytes.
  const int written = static_cast<int>(std::strlen(c.expected)) + 1;
  ASSERT_LE(written, c.count);
  // Everything behind the zero must be untouched: unlike strncpy, the copy doesn't pad the
  // remaining room.
  for (int i = written; i < static_cast<int>(sizeof buffer); ++i) EXPECT_EQ(buffer[i], 0x7F) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundedCopy, testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringCopies, CopyAppendAndLength) {
  char buffer[32];
  EXPECT_EQ(lstrcpy(buffer, "C:\\"), buffer);
  EXPECT_EQ(lstrcat(buffer, "WORK" HYO), buffer);
  EXPECT_STREQ(buffer, "C:\\WORK" HYO);
  // Length is in bytes: 3 for "C:\\", 4 for "WORK" and 2 for the one two-byte character.
  EXPECT_EQ(lstrlen(buffer), 9);
  EXPECT_EQ(lstrlen(""), 0);
  EXPECT_EQ(lstrlen(nullptr), 0);
}

struct CompareCase {
  const char* name;
  const char* first;
  const char* second;
  int exact;     // sign of lstrcmp
  int folded;    // sign of lstrcmpi
};

// 0x95 must sort after 'a' (0x61), which a comparison of signed chars would reverse. 0x83 0x41 and
// 0x83 0x61 differ even when case is ignored, because their second bytes aren't letters.
const CompareCase kCompareCases[] = {
    {"Equal", "abc", "abc", 0, 0},
    {"Less", "abc", "abd", -1, -1},
    {"Prefix", "ab", "abc", -1, -1},
    {"CaseDiffers", "NOTE.TXT", "note.txt", -1, 0},
    {"HighBytesAreUnsigned", "\x95", "a", 1, 1},
    {"TrailBytesAreNotFolded", KATA_A, "\x83\x61", -1, -1},
    {"FoldingResumesAfterDoubleByte", "a" KATA_A "X", "A" KATA_A "x", 1, 0},
    {"EmptyTexts", "", "", 0, 0},
    {"EmptyFirst", "", "a", -1, -1},
};

// Reduces a result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int Sign(int value) { return (value > 0) - (value < 0); }

class Compares : public testing::TestWithParam<CompareCase> {};

TEST_P(Compares, OrderTexts) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(Sign(lstrcmp(c.first, c.second)), c.exact);
  // Swapping the arguments must reverse the sign, and equal texts must stay at zero.
  EXPECT_EQ(Sign(lstrcmp(c.second, c.first)), -c.exact);
  EXPECT_EQ(Sign(lstrcmpi(c.first, c.second)), c.folded);
  EXPECT_EQ(Sign(lstrcmpi(c.second, c.first)), -c.folded);
}

INSTANTIATE_TEST_SUITE_P(Cases, Compares, testing::ValuesIn(kCompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FormatCase {
  const char* name;
  const char* expected;
  // A callable, because the rows pass different numbers and types of variadic arguments, which a
  // plain field couldn't hold.
  std::function<int(char*)> format;
};

// Without `l`, a number is cut to 16 bits: 70000 - 65536 gives 4464, and 65535 read as signed
// gives -1. With `l` all 32 bits count, and LONG or DWORD gives the argument the matching type. An
// unknown conversion loses its percent sign and keeps its letter.
const FormatCase kFormatCases[] = {
    {"Text", "File NOTE.TXT here", [](char* b) { return wsprintf(b, "File %s here", "NOTE.TXT"); }},
    {"Decimal", "42", [](char* b) { return wsprintf(b, "%d", 42); }},
    {"Integer", "-7", [](char* b) { return wsprintf(b, "%i", -7); }},
    {"ZeroPadded", "0042", [](char* b) { return wsprintf(b, "%04d", 42); }},
    {"ZeroPaddedNegative", "-005", [](char* b) { return wsprintf(b, "%04d", -5); }},
    {"Width", "   42|", [](char* b) { return wsprintf(b, "%5d|", 42); }},
    {"LeftJustified", "42   |", [](char* b) { return wsprintf(b, "%-5d|", 42); }},
    {"DecimalTakesLow16Bits", "4464", [](char* b) { return wsprintf(b, "%d", 70000); }},
    {"DecimalMinusOneFrom16Bits", "-1", [](char* b) { return wsprintf(b, "%d", 65535); }},
    {"UnsignedOfMinusOne", "65535", [](char* b) { return wsprintf(b, "%u", -1); }},
    {"HexLow16Bits", "2345", [](char* b) { return wsprintf(b, "%x", 0x12345); }},
    {"HexUpper", "00AB", [](char* b) { return wsprintf(b, "%04X", 0xAB); }},
    {"LongDecimal", "70000", [](char* b) { return wsprintf(b, "%ld", LONG{70000}); }},
    {"LongNegative", "-70000", [](char* b) { return wsprintf(b, "%ld", LONG{-70000}); }},
    {"LongUnsigned", "4294967295", [](char* b) { return wsprintf(b, "%lu", DWORD{0xFFFFFFFF}); }},
    {"LongHex", "12345", [](char* b) { return wsprintf(b, "%lx", DWORD{0x12345}); }},
    {"Character", "[Z]", [](char* b) { return wsprintf(b, "[%c]", 'Z'); }},
    {"Percent", "100%", [](char* b) { return wsprintf(b, "100%%"); }},
    {"TextWidth", "  ab|cd  |", [](char* b) { return wsprintf(b, "%4s|%-4s|", "ab", "cd"); }},
    {"TextPrecision", "NOTE", [](char* b) { return wsprintf(b, "%.4s", "NOTE.TXT"); }},
    {"DoubleByteText", "C:\\" HYO, [](char* b) { return wsprintf(b, "%s", "C:\\" HYO); }},
    {"UnknownConversionCopied", "q", [](char* b) { return wsprintf(b, "%q"); }},
    {"TrailingPercentDropped", "a", [](char* b) { return wsprintf(b, "a%"); }},
    {"TwoArguments", "A.TXT: 3",
     [](char* b) { return wsprintf(b, "%s: %d", "A.TXT", 3); }},
};

class Formats : public testing::TestWithParam<FormatCase> {};

TEST_P(Formats, AsTheOldPlatform) {
  const FormatCase& c = GetParam();
  char buffer[kWsprintfLimit];
  const int count = c.format(buffer);
  EXPECT_STREQ(buffer, c.expected);
  // The count returned is in bytes and leaves out the terminating zero.
  EXPECT_EQ(count, static_cast<int>(std::strlen(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Formats, testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatLimit, OutputStopsAt1024BytesWithTheZero) {
  const std::string longText(2000, 'x');
  // The 64 bytes beyond the limit are there to catch an overrun. The 2000 letters alone exceed the
  // limit, so 1023 of them and the zero are written and "tail" finds no room.
  char buffer[kWsprintfLimit + 64];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(wsprintf(buffer, "%s%s", longText.c_str(), "tail"), kWsprintfLimit - 1);
  EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(kWsprintfLimit - 1));
  for (size_t i = kWsprintfLimit; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x7F) << i;
}

// Here padding causes the excess, not the argument's text: the limit must hold for fill characters
// as well.
TEST(FormatLimit, HugeWidthIsCutToo) {
  char buffer[kWsprintfLimit + 64];
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(wsprintf(buffer, "%99999d", 1), kWsprintfLimit - 1);
  for (size_t i = kWsprintfLimit; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0x7F) << i;
}

}  // namespace
