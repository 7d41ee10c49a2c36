// A box's text as qz's one line.
#include "tools/qz/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "tools/qz/english_lines.h"
#include "tools/qz/program_host.h"

namespace {

// Turns UTF-8 literals into the CP932 in which message boxes hold their text, so the tests can
// feed qz what the program would show. One group checks qz::MessageLine, which makes a box's text
// a single UTF-8 line with the paths as the user typed them. The other builds real messages from
// the program's string table and checks that qz::IdentifyFileMessage finds their number and name
// again, and that English words exist for them.
std::string Cp932(const std::string& utf8) { return qorwin::Cp932FromUtf8(utf8).value(); }

struct LineCase {
  const char* name;
  std::string text;  // UTF-8, turned into the box's CP932
  std::vector<qz::ShownName> names;
  std::string line;
};

// A carriage return, a line feed or the pair of them each become one blank. The longer path must
// be replaced first: C:\A.TXT is also the beginning of C:\A.TXT.QZ and would leave "a.txt.QZ".
// Text put in for a path is not searched again, or the row with C:\X would grow without need.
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
    // Only the path as the box shows it is converted; the typed name goes into the UTF-8 line and
    // stays as it is.
    names.emplace_back(Cp932(name.first), name.second);
  }
  EXPECT_EQ(qz::MessageLine(Cp932(GetParam().text), names), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageLineGives, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageLine, ATextThatIsNoShiftJisIsShownEscaped) {
  // 0x81 begins a two-byte character, and here the second byte is missing.
  EXPECT_EQ(qz::MessageLine("bad \x81", {}), "qz: bad \\x81");
}

// Every file message the operations show is known by its text, whatever name it holds, and has
// English words of its own.
class FileMessage : public ::testing::TestWithParam<qorwin::WORD> {};

TEST_P(FileMessage, IsKnownByItsTextAndHasEnglishWords) {
  qz::SetUpProgram();
  char format[256];
  ASSERT_GT(qorwin::LoadString(tarvolk::ProgramInstance, GetParam(), format, sizeof(format)), 0);
  std::string text = format;
  const std::string name = "C:\\DIR\\" + Cp932("日本.TXT");
  // Each message listed below must contain "%s"; without one, find gives npos and replace throws.
  text.replace(text.find("%s"), 2, name);
  qorwin::WORD number = 0;
  std::string found;
  ASSERT_TRUE(qz::IdentifyFileMessage(text, &number, &found));
  EXPECT_EQ(number, GetParam());
  EXPECT_EQ(found, name);
  const std::string line = qz::EnglishMessageLine(GetParam(), "a.txt");
  EXPECT_EQ(line.rfind("qz: a.txt: ", 0), 0u) << line;
  // The dash must be there after the name, so a line that is only the name and a bare statement
  // fails.
  EXPECT_NE(line.find(" \u2014 "), std::string::npos) << line;
}

// A file message added to the program is covered only once its number is listed here.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FileMessage,
    ::testing::Values(tarvolk::kMessageSeekFailed, tarvolk::kMessageRenameFailed,
                      tarvolk::kMessageOpenFailed, tarvolk::kMessageCreateFailed,
                      tarvolk::kMessageAlreadyExists, tarvolk::kMessageNotFound,
                      tarvolk::kMessageTooLarge, tarvolk::kMessageReadFailed,
                      tarvolk::kMessageCannotRead, tarvolk::kMessageWriteFailed,
                      tarvolk::kMessageCannotWrite),
    [](const auto& info) { return "Message" + std::to_string(info.param); });

TEST(FileMessage, AnotherTextIsNone) {
  qz::SetUpProgram();
  qorwin::WORD number = 0;
  std::string found;
  // It speaks of a file just as the real messages do, so a loose match on the opening words would
  // wrongly accept it.
  EXPECT_FALSE(qz::IdentifyFileMessage(Cp932("ファイル X は別の話よ"), &number, &found));
}

}  // namespace
