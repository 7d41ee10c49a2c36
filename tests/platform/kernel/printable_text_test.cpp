/*
 * Checks that EscapeControlCharacters writes control characters as \xNN, byte by byte, and passes
 * other text through, including bytes that are not valid UTF-8. Each row's text goes in and is
 * compared with shown.
 */
#include "platform/kernel/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qorwin {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string shown;
};

// Some literals are split because a hex escape takes in all hex digits after it: "\x9b2J" would
// read the 2 as part of the number. ZeroByte gives its length, or the string would end at the
// zero.
const EscapeCase kEscapeCases[] = {
    {"PlainName", "C:\\DATA\\A.TXT", "C:\\DATA\\A.TXT"},
    {"EscapeSequence", "a\x1b[2Jb", "a\\x1B[2Jb"},
    {"BellAndDelete", "\x07x\x7f", "\\x07x\\x7F"},
    {"TabCarriageReturnLineFeed", "\t\r\n", "\\x09\\x0D\\x0A"},
    {"ZeroByte", std::string("a\0b", 3), "a\\x00b"},
    {"ControlSequenceIntroducerOfC1", "a\xc2\x9b" "2J", "a\\xC2\\x9B2J"},
    {"NoBreakSpaceStays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    {"JapaneseStays", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
    {"LoneLeadByteAtTheEnd", "a\xc2", "a\xc2"},
    {"InvalidUtf8Stays", "\xff\xfe", "\xff\xfe"},
    {"Empty", "", ""},
};

class EscapesControlCharacters : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapesControlCharacters, AndNothingElse) {
  EXPECT_EQ(EscapeControlCharacters(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapesControlCharacters, testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorwin
