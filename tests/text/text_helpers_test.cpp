/*
 * Runs the text helpers on tables of short byte strings and compares the exact bytes or numbers
 * they give. Much of it concerns double-byte characters, whose second byte can look like a
 * backslash or a letter, and numbers cut to 16 bits. RightText gives its result in storage that
 * its next call reuses, and FormatText writes to the global WorkText, so the tests also pin down
 * which pointer comes back, what a later call overwrites and where long results are cut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/text.h"
#include "text/text_buffers.h"

namespace {

using namespace tarvolk;

// 表 (0x95 0x5C) ends in a byte that reads as a backslash; ア (0x83 0x41) in one that reads
// as an 'A'.
#define HYO "\x95\x5C"
// As a macro it stays a string literal of its own, which ends the hexadecimal escape. Written in
// one literal, "\x41B" would be read as a single escape.
#define KATA_A "\x83\x41"

struct DirCase {
  const char* name;
  const char* path;
  const char* expected;
};

// In the double-byte row the last byte is 0x5C but belongs to a character, so a backslash is still
// added. In the row after it the trail byte 0x41 stays as it is while the plain B becomes b.
const DirCase kDirCases[] = {
    {"UpperCaseWithoutBackslash", "C:\\WORK\\QOR", "c:\\work\\qor\\"},
    {"EndsInBackslash", "C:\\WORK\\", "c:\\work\\"},
    {"Empty", "", "\\"},
    {"DriveRoot", "C:\\", "c:\\"},
    {"EndsInDoubleByteWithBackslashTrail", "C:\\" HYO, "c:\\" HYO "\\"},
    {"DoubleByteTrailLetterStays", "C:\\" KATA_A "B", "c:\\" KATA_A "b\\"},
};

class NormalizeDirs : public testing::TestWithParam<DirCase> {};

TEST_P(NormalizeDirs, EndInOneBackslashAndLowerCase) {
  const DirCase& c = GetParam();
  // NormalizeDir works in place and may add a byte, so it needs a writable copy with room to
  // spare, not the literal.
  char path[145];
  std::strcpy(path, c.path);
  EXPECT_EQ(NormalizeDir(path), path);
  EXPECT_STREQ(path, c.expected);
}

// The names become part of the test names, so they must be unique within the table and hold no
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeDirs, testing::ValuesIn(kDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
  const char* name;
  const char* text;
  int16_t expected;
};

// The value is first held to 32 bits, then its low 16 bits are read as signed. 99999999999 becomes
// 2147483647, whose low bits 0xFFFF are -1; without the clamp it would give -6145. -99999999999
// becomes -2147483648, whose low bits are 0.
const NumberCase kNumberCases[] = {
    {"BlanksDigitsLetters", "  12abc", 12},
    {"Empty", "", 0},
    {"LettersOnly", "abc", 0},
    {"MinusOne", "-1", -1},
    {"Plus", "+7", 7},
    {"EveryWhiteSpace", " \t\n\v\f\r5", 5},
    {"StopsAtBlank", "1 2", 1},
    {"SignWithoutDigits", "- 5", 0},
    {"Largest16Bit", "32767", 32767},
    {"WrapsPast16Bits", "32768", -32768},
    {"WrapsToZero", "65536", 0},
    {"WrapsToOne", "65537", 1},
    {"NegativeWraps", "-32769", 32767},
    {"Largest32BitIsMinusOne", "2147483647", -1},
    {"ClampedHigh", "99999999999", -1},
    {"ClampedLow", "-99999999999", 0},
    {"ManyLeadingZeros", "0000000000000000000042", 42},
};

class TextToInts : public testing::TestWithParam<NumberCase> {};

TEST_P(TextToInts, ReadAsStrtolThenCutTo16Bits) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(TextToInt(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToInts, testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RightCase {
  const char* name;
  const char* text;
  int16_t count;
  const char* expected;
};

// Counts are in bytes, not characters: the last row keeps the second half of a double-byte
// character. Zero and negative counts give an empty text, and a count beyond the length gives the
// whole text.
const RightCase kRightCases[] = {
    {"Zero", "hello", 0, ""},
    {"Negative", "hello", -3, ""},
    {"Exact", "hello", 5, "hello"},
    {"MoreThanText", "hello", 9, "hello"},
    {"LastThree", "hello", 3, "llo"},
    {"EmptyText", "", 3, ""},
    {"CutsDoubleByteInTwo", "a" HYO, 1, "\x5C"},
};

class RightTexts : public testing::TestWithParam<RightCase> {};

TEST_P(RightTexts, GiveTheLastBytes) {
  const RightCase& c = GetParam();
  EXPECT_STREQ(RightText(c.text, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightTexts, testing::ValuesIn(kRightCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first result read "NOTE.TXT" until the second call; a caller who needs it longer must copy
// it.
TEST(RightText, SecondCallOverwritesTheFirstResult) {
  const char* first = RightText("C:\\WORK\\NOTE.TXT", 8);
  const char* second = RightText("ABCDEF", 2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "EF");
}

// The argument lies in the result's own storage, so the copy from offset 5 to the start has to
// cope with source and target being one buffer.
TEST(RightText, TakesItsOwnResult) {
  EXPECT_STREQ(RightText(RightText("C:\\WORK\\NOTE.TXT", 8), 3), "TXT");
}

TEST(RightText, LongResultIsCutAt255Bytes) {
  const std::string text = std::string(200, 'a') + std::string(200, 'b');
  const char* result = RightText(text.c_str(), 300);
  EXPECT_EQ(std::strlen(result), 255u);
  // The last 300 of 400 bytes begin at offset 100. The limit then drops the end of those, leaving
  // 100 times a and 155 times b, not the last 255 bytes of the text.
  EXPECT_EQ(std::string(result), text.substr(100, 255));
}

TEST(JoinText, AppendsTheSecondText) {
  EXPECT_STREQ(JoinText("Tarvolk", "_Screen"), "Tarvolk_Screen");
  EXPECT_STREQ(JoinText("", ""), "");
}

// In the second line "ab" is already in the result; putting "x" there first would destroy it
// before it was read.
TEST(JoinText, EitherTextMayBeTheLastResult) {
  EXPECT_STREQ(JoinText(JoinText("a", "b"), "c"), "abc");
  EXPECT_STREQ(JoinText("x", JoinText("a", "b")), "xab");
}

TEST(JoinText, LongResultIsCutAt255Bytes) {
  const std::string first(200, 'a');
  const std::string second(200, 'b');
  const char* result = JoinText(first.c_str(), second.c_str());
  EXPECT_EQ(std::string(result), first + std::string(55, 'b'));
}

struct FindCase {
  const char* name;
  const char* text;
  char character;
  int16_t expected;
};

// Results are byte offsets from 0, or -1. In "C:\\" HYO a plain byte search would report offset 4,
// the trail byte; the backslash proper is at 2. A lead byte with nothing after it does not hide
// the backslash before it.
const FindCase kFindCases[] = {
    {"TwoBackslashes", "a\\b\\c", '\\', 3},
    {"Missing", "abc", '\\', -1},
    {"Empty", "", '\\', -1},
    {"OnlyTheCharacter", "\\", '\\', 0},
    {"FirstCharacter", "\\abc", '\\', 0},
    {"LastCharacter", "abc\\", '\\', 3},
    {"TrailByteAtEndIsNotReported", "C:\\" HYO, '\\', 2},
    {"OnlyATrailByte", HYO, '\\', -1},
    {"TwoDoubleBytesAtEnd", "C:\\DIR\\" HYO HYO, '\\', 6},
    {"TrailByteLetterIsNotReported", "B" KATA_A, 'A', -1},
    {"DoubleBytesBetween", "C:\\" HYO "\\" HYO ".TXT", '\\', 5},
    {"LoneLeadByteAtEnd", "a\\\x95", '\\', 1},
};

class FindLastChars : public testing::TestWithParam<FindCase> {};

TEST_P(FindLastChars, SearchByWholeCharacters) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindLastChar(c.text, c.character), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindLastChars, testing::ValuesIn(kFindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatText, FillsANameIntoWorkText) {
  char* result = FormatText("File %s is missing.", "C:\\NOTE.TXT");
  EXPECT_EQ(result, WorkText);
  EXPECT_STREQ(WorkText, "File C:\\NOTE.TXT is missing.");
}

struct NumberFormatCase {
  const char* name;
  const char* format;
  int32_t number;
  const char* expected;
};

// 70000 - 65536 is 4464, and 65535 has all 16 bits set, hence -1. Padding is applied after the
// cut, so 65548 gives 0012.
const NumberFormatCase kNumberFormatCases[] = {
    {"Plain", "Error %d.", 5, "Error 5."},
    {"ZeroPadded", "Error %04d.", 5, "Error 0005."},
    {"Negative", "%d", -3, "-3"},
    {"Low16BitsOnly", "%d", 70000, "4464"},
    {"AllOnesIsMinusOne", "%d", 65535, "-1"},
    {"ZeroPaddedLow16Bits", "%04d", 65536 + 12, "0012"},
};

class FormatNumbers : public testing::TestWithParam<NumberFormatCase> {};

TEST_P(FormatNumbers, AsA16BitNumber) {
  const NumberFormatCase& c = GetParam();
  EXPECT_EQ(FormatText(c.format, c.number), WorkText);
  EXPECT_STREQ(WorkText, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumbers, testing::ValuesIn(kNumberFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatText, LongResultIsCutToWorkText) {
  const std::string name(400, 'n');
  // Clears what earlier tests left, so the text compared below comes from this call alone.
  std::memset(WorkText, 0, sizeof WorkText);
  FormatText("[%s]", name.c_str());
  // 255 characters fit: the opening bracket and 254 of the 400 letters. The closing bracket is
  // lost.
  EXPECT_EQ(std::string(WorkText), "[" + std::string(254, 'n'));
}

}  // namespace
