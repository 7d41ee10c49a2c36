// A box's text as qz's one line.
#include "tools/qz/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

// The tables are written in UTF-8, but MessageLine searches CP932 text for CP932 paths. The result
// is unwrapped unchecked, so the text must be convertible.
std::string Cp932(const std::string& utf8) { return qorwin::Cp932FromUtf8(utf8).value(); }

struct LineCase {
  const char* name;
  std::string text;  // UTF-8, turned into the box's CP932
  std::vector<qz::ShownName> names;
  std::string line;
};

// LongerPathFirst lists the shorter path first on purpose: replacing "C:\A.TXT" first would turn
// the longer path into "a.txt.QZ". TypedPathIsNotSearchedAgain has a replacement that contains its
// own path, which must not be expanded a second time.
const LineCase kLineCases[] = {
    {"LineBreakIsABlank", "ファイル C:\\A.QZ は、\rTarvolk の圧縮ファイルじゃないわ。",
     {{"C:\\A.QZ", "a.qz"}}, "qz: ファイル a.qz は、 Tarvolk の圧縮ファイルじゃないわ。"},
    {"CarriageReturnLineFeed", "one\r\ntwo\nthree", {}, "qz: one two three"},
    {"LongerPathFirst", "C:\\A.TXT.QZ and C:\\A.TXT",
     {{"C:\\A.TXT", "a.txt"}, {"C:\\A.TXT.QZ", "dir/../a.txt.qz"}},
     "qz: dir/../a.txt.qz and a.txt"},
    {"TypedPathIsNotSearchedAgain", "C:\\X", {{"C:\\X", "C:\\X C:\\X"}}, "qz: C:\\X C:\\X"},
    {"UnknownPathStays", "Z:\\ELSE", {{"C:\\X", "x"}}, "qz: Z:\\ELSE"},
    {"ControlCharactersEscaped", "C:\\X \x1b[2J", {{"C:\\X", "x\x07y"}},
     "qz: x\\x07y \\x1B[2J"},
    {"JapanesePath", "C:\\日本.TXT を", {{"C:\\日本.TXT", "日本.txt"}}, "qz: 日本.txt を"},
};

class MessageLineGives : public ::testing::TestWithParam<LineCase> {};

TEST_P(MessageLineGives, OneLine) {
  std::vector<qz::ShownName> names;
  for (const qz::ShownName& name : GetParam().names) {
    // Only the path to search for is converted; the name shown in its place stays UTF-8, like the
    // finished line.
    names.emplace_back(Cp932(name.first), name.second);
  }
  EXPECT_EQ(qz::MessageLine(Cp932(GetParam().text), names), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLineGives, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 0x81 opens a two-byte character and nothing follows it, so the text cannot be decoded.
TEST(MessageLine, ATextThatIsNoShiftJisIsShownEscaped) {
  EXPECT_EQ(qz::MessageLine("bad \x81", {}), "qz: bad \\x81");
}

}  // namespace
