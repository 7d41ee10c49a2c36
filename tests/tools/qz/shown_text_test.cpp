// Names as qz shows them on a terminal and writes them into JSON: control characters and bytes
// that are not UTF-8 written out, valid UTF-8 kept.
#include "tools/qz/shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/qz/json_text.h"

namespace {

struct TextCase {
  const char* name;
  std::string text;
  // Quotes and backslashes stay as they are, so a backslash in the name looks the same as one that
  // begins an escape.
  std::string shown;  // Escaped
  std::string json;   // JsonString
  // Judges the bytes of text alone, so control characters still count as valid.
  bool utf8;
};

// Literals such as "a\x80" "b" are split because the hex escape would take the b as another digit.
// C2 9B is valid UTF-8 for a control character: Escaped writes out both bytes, JsonString keeps
// them.
const TextCase kTextCases[] = {
    {"Plain", "notes.txt", "notes.txt", "\"notes.txt\"", true},
    {"Accented", "caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\"", true},
    {"Japanese", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac",
     "\"\xe6\x97\xa5\xe6\x9c\xac\"", true},
    {"FourBytes", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\"", true},
    {"ByteFF", "h\xffn", "h\\xFFn", "\"h\\u00ffn\"", false},
    {"Latin1Accent", "caf\xe9", "caf\\xE9", "\"caf\\u00e9\"", false},
    {"StrayContinuation", "a\x80" "b", "a\\x80b", "\"a\\u0080b\"", false},
    {"CutShort", "a\xe6\x97", "a\\xE6\\x97", "\"a\\u00e6\\u0097\"", false},
    {"Overlong", "\xc0\xaf", "\\xC0\\xAF", "\"\\u00c0\\u00af\"", false},
    {"Surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80", "\"\\u00ed\\u00a0\\u0080\"", false},
    {"PastTheLastCodePoint", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80",
     "\"\\u00f4\\u0090\\u0080\\u0080\"", false},
    {"Controls", "a\x1b[2J\x07", "a\\x1B[2J\\x07", "\"a\\u001b[2J\\u0007\"", true},
    {"C1Control", "a\xc2\x9b" "b", "a\\xC2\\x9Bb", "\"a\xc2\x9b" "b\"", true},
    {"QuoteAndBackslash", "a\"b\\c", "a\"b\\c", "\"a\\\"b\\\\c\"", true},
};

class ShownText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShownText, IsEscapedWhereItMustBe) {
  EXPECT_EQ(qz::Escaped(GetParam().text), GetParam().shown);
  EXPECT_EQ(qz::JsonString(GetParam().text), GetParam().json);
  EXPECT_EQ(qz::IsUtf8(GetParam().text), GetParam().utf8);
  // What is shown is UTF-8 always.
  EXPECT_TRUE(qz::IsUtf8(qz::Escaped(GetParam().text)));
  EXPECT_TRUE(qz::IsUtf8(qz::JsonString(GetParam().text)));
}

// The name ends up in the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShownText, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonName, FlagsANameThatIsNotUtf8AndKeepsItsBytes) {
  qz::JsonObject plain;
  plain.AddName("file", "a.qz");
  EXPECT_EQ(plain.Text(), "{\"file\":\"a.qz\",\"fileIsUtf8\":true}");
  qz::JsonObject odd;
  odd.AddName("file", "h\xffn");
  EXPECT_EQ(odd.Text(), "{\"file\":\"h\\u00ffn\",\"fileIsUtf8\":false,\"fileBytes\":\"68ff6e\"}");
}

}  // namespace
