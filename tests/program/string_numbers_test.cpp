// The names of the string table's entries: each loads the text it is named for, so a name
// that points at the wrong entry (or at a block label, or at a gap) shows here.
#include "program/string_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/user/user.h"
#include "resources/program_resources.h"
#include "tests/resources/cp932.h"

namespace {

// The number is looked up in the string table and the text is what must come back. The text is
// written in UTF-8 so that it can be read here, while the table holds CP932 bytes, so it has to be
// converted before it is compared. The name becomes the end of the test's name, so it must be
// unique and made of letters and digits.
struct NamedEntry {
  const char* name;
  qorwin::WORD number;
  const char* text;  // UTF-8
};

// The marks %s and %04d are compared as they stand, because loading a string does no formatting.
// The \r is a bare carriage return inside the message and belongs to the expected bytes.
const NamedEntry kNamedEntries[] = {
    {"ShortName", tarvolk::kStringShortName, "Tarvolk"},
    {"LongTitle", tarvolk::kStringLongTitle, "Dorvant"},
    {"MemoryPrompt", tarvolk::kStringMemoryPrompt, "いやーん、メモリが確保できないわ..."},
    {"CannotMove", tarvolk::kMessageCannotMove,
     "あーん、あたし身動きできないの...\rとりあえず、Windows を再起動してみてね。"},
    {"DoNotOpen", tarvolk::kMessageDoNotOpen, "見ちゃいや！\rあたしは開けないの..."},
    {"ResourceInvalid", tarvolk::kMessageResourceInvalid,
     "リソース %s の定義が不正だわ。\r心当たりがあるでしょう..."},
    {"NotEnhancedMode", tarvolk::kMessageNotEnhancedMode,
     "あたしは、こんなセコイモードじゃいやよ。\rエンハンスドモードで起動してね。"},
    {"AbnormalEnd", tarvolk::kMessageAbnormalEnd,
     "プログラムを異常終了しちゃいます。（Error = %04d）"},
    {"SeekFailed", tarvolk::kMessageSeekFailed,
     "ファイル %s のシークに失敗しちゃった。\rどうしてかしら..."},
    {"RenameFailed", tarvolk::kMessageRenameFailed,
     "ファイル %s の名前変更に失敗しちゃった。\rどうしてかしら..."},
    {"OpenFailed", tarvolk::kMessageOpenFailed,
     "ファイル %s のオープンに失敗しちゃった。\rどうしてかしら..."},
    {"CreateFailed", tarvolk::kMessageCreateFailed,
     "ファイル %s の作成に失敗しちゃった。\rどうしてかしら..."},
    {"AlreadyExists", tarvolk::kMessageAlreadyExists,
     "ファイル %s が既に存在しているわ。\r別のファイル名を指定してね。"},
    {"NotFound", tarvolk::kMessageNotFound,
     "ファイル %s が見つからないわ。\rあたしは、かなしい..."},
    {"TooLarge", tarvolk::kMessageTooLarge,
     "ファイル %s のサイズは大きすぎるわ。\rごめんなさい..."},
    {"ReadFailed", tarvolk::kMessageReadFailed,
     "ファイル %s の読込みに失敗しちゃった。\rどうしてかしら..."},
    {"CannotRead", tarvolk::kMessageCannotRead,
     "ファイル %s が読めないわ。\rあたしのことは忘れて..."},
    {"ReadCompletely", tarvolk::kMessageReadCompletely,
     "ファイル %s は全て読んじゃったわ。\rプログラムを調査してね。"},
    {"WriteFailed", tarvolk::kMessageWriteFailed,
     "ファイル %s の書込みに失敗しちゃった。\rどうしてかしら..."},
    {"CannotWrite", tarvolk::kMessageCannotWrite,
     "ファイル %s に書けないわ。\rあたしのことは忘れて..."},
    {"MayOverwrite", tarvolk::kMessageMayOverwrite,
     "ファイル %s は既に存在しているわ。\r上書きしちゃっていいかしら？"},
};

class StringNumbers : public ::testing::TestWithParam<NamedEntry> {};

TEST_P(StringNumbers, NameTheEntryTheyAreNamedFor) {
  // A static local is set up once, so the cases that run in one process share the same instance.
  static const qorwin::HINSTANCE instance =
      qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  // The buffer must hold the longest text in CP932 bytes plus its zero, since LoadString cuts a
  // longer one and the comparison would then fail.
  char text[256] = "";
  // LoadString gives 0 for a number with no entry, so a name that points at a gap stops here,
  // before the texts are compared.
  ASSERT_GT(qorwin::LoadString(instance, GetParam().number, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), tarvolk_test::Cp932(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Names, StringNumbers, ::testing::ValuesIn(kNamedEntries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
