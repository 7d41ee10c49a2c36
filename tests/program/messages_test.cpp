// Message boxes with the program's real string table: what the user hears and sees, in order.
#include "program/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/strings.h"
#include "program/string_numbers.h"
#include "tests/program/program_boxes.h"
#include "tests/resources/cp932.h"
#include "text/text_buffers.h"

namespace {

using qorwin::MB_ICONEXCLAMATION;
using qorwin::MB_ICONHAND;
using qorwin::testing::UserEventKind;
using tarvolk_test::Cp932;

// Each test gets a fresh set-up from ProgramBoxes, which reloads CaptionText from the string
// table, so a caption one test overwrites does not reach the next.
class MessageBoxes : public tarvolk_test::ProgramBoxes {
 protected:
  // The events are one default beep and then one box with `text`, `style` and `owner`.
  void ExpectBeepThenBox(const std::string& text, qorwin::UINT style, qorwin::HWND owner) {
    // The check counts everything recorded since the last clear, so a test that shows a second box
    // must clear the events before using it. The size is asserted first because the indexing below
    // needs both entries; a failed assertion leaves only this helper, not the calling test.
    const auto& events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, UserEventKind::Beep);
    EXPECT_EQ(events[0].style, 0) << "the default beep";
    EXPECT_EQ(events[1].kind, UserEventKind::Box);
    EXPECT_EQ(events[1].text, text);
    EXPECT_EQ(events[1].caption, "Tarvolk");
    EXPECT_EQ(events[1].style, style);
    EXPECT_EQ(events[1].owner, owner);
  }
};

TEST_F(MessageBoxes, CatalogueTextAfterTheBeep) {
  EXPECT_EQ(tarvolk::ShowMessage(owner_, tarvolk::kMessageDoNotOpen, 1, MB_ICONEXCLAMATION),
            qorwin::IDOK);
  // Cp932 turns the UTF-8 literal into the code page's bytes, since the comparison is byte for
  // byte. 0x30 is the value of MB_ICONEXCLAMATION: the style must arrive with no other flags
  // added.
  ExpectBeepThenBox(Cp932("見ちゃいや！\rあたしは開けないの..."), 0x30, owner_);
  EXPECT_EQ(std::string(tarvolk::MessageText), Cp932("見ちゃいや！\rあたしは開けないの..."));
}

TEST_F(MessageBoxes, BoxWithoutOwnerStillCarriesTheShortName) {
  tarvolk::ShowMessage(nullptr, tarvolk::kMessageNotEnhancedMode, 1, MB_ICONHAND);
  ExpectBeepThenBox(
      Cp932("あたしは、こんなセコイモードじゃいやよ。\rエンハンスドモードで起動してね。"), 0x10,
      nullptr);
}

TEST_F(MessageBoxes, BeepOnlyWhenAskedFor) {
  tarvolk::ShowMessage(owner_, tarvolk::kMessageDoNotOpen, 0, MB_ICONEXCLAMATION);
  // The beep argument is 2 here and must stay as silent as 0. If any nonzero value beeped, there
  // would be three events instead of two.
  tarvolk::ShowFileMessage(owner_, tarvolk::kMessageNotFound, "A.TXT", 2, MB_ICONEXCLAMATION);
  const auto& events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, UserEventKind::Box);
  EXPECT_EQ(events[1].kind, UserEventKind::Box);
}

TEST_F(MessageBoxes, CaptionIsTheCurrentCaption) {
  qorwin::lstrcpy(tarvolk::CaptionText, "Dorvant");
  tarvolk::ShowMessage(owner_, tarvolk::kMessageDoNotOpen, 1, MB_ICONEXCLAMATION);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[1].caption, "Dorvant");
}

TEST_F(MessageBoxes, FileMessageFillsInTheName) {
  std::string name = Cp932("C:\\データ\\A.TXT");
  tarvolk::ShowFileMessage(owner_, tarvolk::kMessageNotFound, name.c_str(), 1, MB_ICONEXCLAMATION);
  ExpectBeepThenBox(Cp932("ファイル C:\\データ\\A.TXT が見つからないわ。\rあたしは、かなしい..."),
                    0x30, owner_);
}

TEST_F(MessageBoxes, AbnormalEndShowsTheErrorNumberInFourDigits) {
  tarvolk::ShowFileMessage(owner_, tarvolk::kMessageAbnormalEnd, int32_t{9996}, 1, MB_ICONHAND);
  ExpectBeepThenBox(Cp932("プログラムを異常終了しちゃいます。（Error = 9996）"), 0x10, owner_);
  // Without this the first call's beep and box would still be recorded, and the count below would
  // be four.
  qorwin::testing::ClearUserEvents();
  // A number shorter than four digits is padded with zeros, so 7 becomes 0007.
  tarvolk::ShowFileMessage(owner_, tarvolk::kMessageAbnormalEnd, int32_t{7}, 1, MB_ICONHAND);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[1].text, Cp932("プログラムを異常終了しちゃいます。（Error = 0007）"));
}

TEST_F(MessageBoxes, ResultIsTheButtonPressed) {
  // The scripted answer differs from the IDOK that an unscripted box gives in the first test, so a
  // fixed result would not pass.
  qorwin::testing::ScriptBoxAnswers({qorwin::IDCANCEL});
  EXPECT_EQ(tarvolk::ShowMessage(owner_, tarvolk::kStringMemoryPrompt, 1,
                                 qorwin::MB_ICONQUESTION | qorwin::MB_RETRYCANCEL),
            qorwin::IDCANCEL);
}

// Every file message with "%s" and the longest name a command takes: the formatted text fits
// WorkText whole.
struct LongNameCase {
  unsigned id;
  const char* before;  // UTF-8 text before the name
  const char* after;   // and after it
};

// Each id may appear only once, because the test names are built from it.
const LongNameCase kLongNameCases[] = {
    {51, "ファイル ", " のシークに失敗しちゃった。\rどうしてかしら..."},
    {65, "ファイル ", " のオープンに失敗しちゃった。\rどうしてかしら..."},
    {66, "ファイル ", " の作成に失敗しちゃった。\rどうしてかしら..."},
    {69, "ファイル ", " が見つからないわ。\rあたしは、かなしい..."},
    {75, "ファイル ", " の読込みに失敗しちゃった。\rどうしてかしら..."},
    {78, "ファイル ", " の書込みに失敗しちゃった。\rどうしてかしら..."},
    {79, "ファイル ", " に書けないわ。\rあたしのことは忘れて..."},
    // The longest text with one "%s" in the table, though never shown.
    {57, "ディレクトリ ", " の指定が間違ってるわ。\rちゃんとしたディレクトリ名を指定してね。"},
};

// WithParamInterface adds just the parameter, as MessageBoxes already brings the ::testing::Test
// base; TestWithParam would bring a second one.
class LongNames : public MessageBoxes, public ::testing::WithParamInterface<LongNameCase> {};

TEST_P(LongNames, FitWorkTextWhole) {
  const LongNameCase& message = GetParam();
  std::string name = "C:\\" + std::string(142, 'N');
  ASSERT_EQ(name.size(), 145u);
  tarvolk::ShowFileMessage(owner_, static_cast<qorwin::WORD>(message.id), name.c_str(), 1,
                           MB_ICONEXCLAMATION);
  std::string expected = Cp932(message.before) + name + Cp932(message.after);
  // Staying below 256 leaves a byte for the terminating null. For id 57 the text is 13 bytes
  // before the name, 145 of name and 64 after, 222 in all.
  ASSERT_LT(expected.size(), 256u);
  ExpectBeepThenBox(expected, 0x30, owner_);
  EXPECT_EQ(std::string(tarvolk::WorkText), expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, LongNames, ::testing::ValuesIn(kLongNameCases),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

TEST_F(MessageBoxes, TextOutsideTheTableWithTheSameSteps) {
  std::string format = Cp932("ファイル %s は、\rTarvolk の圧縮ファイルじゃないわ。");
  // This call takes neither a beep nor a style argument, yet the default beep and the exclamation
  // style are expected.
  tarvolk::ShowTextMessage(owner_, format.c_str(), "C:\\A.QZ");
  ExpectBeepThenBox(Cp932("ファイル C:\\A.QZ は、\rTarvolk の圧縮ファイルじゃないわ。"), 0x30,
                    owner_);
}

}  // namespace
