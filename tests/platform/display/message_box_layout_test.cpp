// Message boxes laid out for the program's own texts: the sizes they have always had where the
// text fits, and, where it does not, a box no wider than the screen whose lines break as the
// Japanese system breaks them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/message_box_paint.h"
#include "platform/user/user.h"
#include "tests/platform/gdi/text_lines.h"
#include "tests/resources/cp932.h"

namespace {

using namespace qorwin;
using tarvolk_test::Cp932;

// The lines of a box's text as its static control draws them in the box's text rectangle.
std::vector<std::string> LinesOf(const std::string& cp932, const RECT& textRect) {
  return qorwin_test::LinesOf(cp932, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX,
                              textRect.right - textRect.left);
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A path of 140 characters without a blank.
const std::string kLongName = "C:\\" + Repeat("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5) + "012.TXT";
// A long English word inside a file message.
const std::string kLongWord =
    "C:\\WORK\\Supercalifragilisticexpialidocious_and_then_some_more_letters_too.TXT";

struct BoxCase {
  const char* name;
  std::string utf8;  // the box's text
  UINT style;
  int buttons;
  int screenWidth;
  int screenHeight;
  int clientWidth;  // 0: only "no wider than the screen" is asked
  int clientHeight;
  std::vector<std::string> lines;  // as drawn; empty: not looked at
};
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

const BoxCase kBoxCases[] = {
    // The program's boxes keep the sizes they have always had where the text fits.
    {"RefusalToOpen", "見ちゃいや！\rあたしは開けないの...", MB_ICONEXCLAMATION, 1, 640, 480, 248,
     104, {"見ちゃいや！", "あたしは開けないの..."}},
    {"CannotMove", "あーん、あたし身動きできないの...\rとりあえず、Windows を再起動してみてね。",
     MB_ICONHAND, 1, 640, 480, 400, 104,
     {"あーん、あたし身動きできないの...", "とりあえず、Windows を再起動してみてね。"}},
    {"MemoryPrompt", "いやーん、メモリが確保できないわ...", MB_ICONQUESTION | MB_RETRYCANCEL, 2,
     640, 480, 360, 104, {"いやーん、メモリが確保できないわ..."}},
    {"EnhancedMode", "あたしは、こんなセコイモードじゃいやよ。\rエンハンスドモードで起動してね。",
     MB_ICONHAND, 1, 640, 480, 400, 104,
     {"あたしは、こんなセコイモードじゃいやよ。", "エンハンスドモードで起動してね。"}},
    {"AbnormalEnd", "プログラムを異常終了しちゃいます。（Error = 9996）", MB_ICONHAND, 1, 640, 480,
     480, 104, {"プログラムを異常終了しちゃいます。（Error = 9996）"}},
    {"DamagedTemplate", "リソース DLG_ABOUT の定義が不正だわ。\r心当たりがあるでしょう...",
     MB_ICONHAND, 1, 640, 480, 376, 104,
     {"リソース DLG_ABOUT の定義が不正だわ。", "心当たりがあるでしょう..."}},
    {"FileNotFound", "ファイル C:\\DATA\\NOTES.TXT が見つからないわ。\rあたしは、かなしい...",
     MB_ICONEXCLAMATION, 1, 640, 480, 440, 104,
     {"ファイル C:\\DATA\\NOTES.TXT が見つからないわ。", "あたしは、かなしい..."}},
    {"NotAContainer", "ファイル C:\\WORK\\NOTE.QZ は、\rTarvolk の圧縮ファイルじゃないわ。",
     MB_ICONEXCLAMATION, 1, 640, 480, 352, 104,
     {"ファイル C:\\WORK\\NOTE.QZ は、", "Tarvolk の圧縮ファイルじゃないわ。"}},
    {"VersionNotSupportedOnAWiderScreen",
     "圧縮ファイル C:\\WORK\\NOTE.QZ は、\rこの Tarvolk のバージョンではサポートされてないわ。",
     MB_ICONEXCLAMATION, 1, 800, 600, 488, 104,
     {"圧縮ファイル C:\\WORK\\NOTE.QZ は、", "この Tarvolk のバージョンではサポートされてないわ。"}},

    // Where the text does not fit, its lines break as the Japanese system breaks them.
    {"VersionNotSupported",
     "圧縮ファイル C:\\WORK\\NOTE.QZ は、\rこの Tarvolk のバージョンではサポートされてないわ。",
     MB_ICONEXCLAMATION, 1, 640, 480, 0, 0,
     {"圧縮ファイル C:\\WORK\\NOTE.QZ は、", "この Tarvolk のバージョンではサポートされてない",
      "わ。"}},
    {"SmallKanaAtTheLineEnd",
     "ファイル D:\\BACKUP\\REPORT.QZ の書込みに失敗しちゃった。\rどうしてかしら...",
     MB_ICONEXCLAMATION, 1, 640, 480, 0, 0,
     {"ファイル D:\\BACKUP\\REPORT.QZ の書込みに失敗し", "ちゃった。", "どうしてかしら..."}},
    {"NameWithoutBlanks", "ファイル " + kLongName + " が見つからないわ。\rあたしは、かなしい...",
     MB_ICONEXCLAMATION, 1, 800, 600, 0, 0,
     {"ファイル", kLongName.substr(0, 62), kLongName.substr(62, 62),
      kLongName.substr(124) + " が見つからないわ。", "あたしは、かなしい..."}},
    {"NameWithoutBlanksOnTheSmallestScreen",
     "ファイル " + kLongName + " が見つからないわ。\rあたしは、かなしい...", MB_ICONEXCLAMATION,
     1, 640, 480, 0, 0,
     {"ファイル", kLongName.substr(0, 50), kLongName.substr(50, 50),
      kLongName.substr(100) + " が見つか", "らないわ。", "あたしは、かなしい..."}},
    {"LongEnglishWord", "ファイル " + kLongWord + " の読込みに失敗しちゃった。",
     MB_ICONEXCLAMATION, 1, 640, 480, 0, 0,
     {"ファイル", kLongWord.substr(0, 50), kLongWord.substr(50) + " の読込みに失敗しちゃっ",
      "た。"}},
};

class ProgramBoxLayout : public ::testing::TestWithParam<BoxCase> {
 protected:
  void SetUp() override { qorwin::testing::ResetUser(); }
  void TearDown() override { qorwin::testing::ResetUser(); }
};

TEST_P(ProgramBoxLayout, SizeAndLines) {
  const BoxCase& c = GetParam();
  SetScreenSize(c.screenWidth, c.screenHeight);
  const std::string text = Cp932(c.utf8);
  MessageBoxLayout layout{};
  layout.text = text.c_str();
  layout.caption = "Tarvolk";
  layout.style = c.style;
  layout.buttonCount = c.buttons;
  LayoutMessageBox(layout);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  EXPECT_LE(layout.clientWidth + 2 * frame, c.screenWidth);
  if (c.clientWidth != 0) {
    EXPECT_EQ(layout.clientWidth, c.clientWidth);
    EXPECT_EQ(layout.clientHeight, c.clientHeight);
  }
  const std::vector<std::string> lines = LinesOf(text, layout.textRect);
  EXPECT_EQ(static_cast<int>(lines.size()) * 16, layout.textRect.bottom - layout.textRect.top);
  if (!c.lines.empty()) {
    EXPECT_EQ(lines, c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramBoxLayout, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
