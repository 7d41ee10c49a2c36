// The program's string table, as LoadString serves it from the program's real resources:
// every id of the catalogue gives exactly its text in CP932, the gaps give nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "resources/program_resources.h"
#include "tests/resources/cp932.h"

namespace {

// Checks the program's string table from both sides: each catalogued id must load as its exact
// CP932 bytes, and ids in the gaps must load as nothing. The expected texts are written in UTF-8
// and converted by Cp932 just before the comparison. Both suites load through one shared program
// instance, and their test names are built from the ids, so an id may stand only once in each
// list.
struct StringCase {
  unsigned id;
  const char* text;  // UTF-8, "\r" for the line break
};

// Placeholders such as %s and %04d are compared as they stand, since LoadString does no
// formatting. The line break is a lone "\r", without "\n".
const StringCase kStringCases[] = {
    {1, "** System Message **"},
    {2, "Tarvolk"},
    {3, "Dorvant"},
    {4, "あーん、あたし身動きできないの...\rとりあえず、Windows を再起動してみてね。"},
    {5, "いやーん、タイマが使えないわ...\rタイマを使う他の Programs を終らせてね。"},
    {6, "だめよ、アニメーション枚数\r（IDS_ICONMAX）が %d 枚を超えているわ。"},
    {7, "見ちゃいや！\rあたしは開けないの..."},
    {8, "いやーん、メモリが確保できないわ..."},
    {9, "初期化ファイル %s が見つからないわ。\r新規作成していいかしら？"},
    {10, "初期化ファイル %s が作成できないわ。\r標準初期化ファイル %s が読めなかったの..."},
    {11, "初期化ファイル %s が作成できないわ。\rどうしてかしら..."},
    {12, "初期化ファイル %s に書けないわ。\rどうしてかしら..."},
    {13, "フォントサイズは 6 から %d までなの。\rもう一度、指定してね。"},
    {14, "コールバック関数 %s の設定に失敗しちゃった...\rどうしてかしら..."},
    {15, "リソース %s の定義が不正だわ。\r心当たりがあるでしょう..."},
    {16, "** System Message **"},
    {26, "お願い、ドロップファイルはひとつにして..."},
    {27, "タイマは停止しちゃいました..."},
    {28, "あたしは、こんなセコイモードじゃいやよ。\rエンハンスドモードで起動してね。"},
    {29, "プログラムを続行しますか？"},
    {30, "プログラムを異常終了しちゃいます。（Error = %04d）"},
    {31, "あたしを見捨てるつもりなのね？"},
    {32, "** Define Data **"},
    {33, "3"},
    {48, "** File Message **"},
    {49, "同時オープンファイル数が %d を超えちゃいました。\rプログラムを調査してね。"},
    {50, "これ以上、ファイルをオープンできないわ。\r既にオープンしてるファイルをクローズしてね。"},
    {51, "ファイル %s のシークに失敗しちゃった。\rどうしてかしら..."},
    {52, "ファイル %s の削除に失敗しちゃった。\rどうしてかしら..."},
    {53, "ファイル %s が削除できないわ。\rあたしのことは忘れて..."},
    {54, "ファイル %s の名前変更に失敗しちゃった。\rどうしてかしら..."},
    {55, "ファイル %s の名前が変更できないわ。\rあたしのことは忘れて..."},
    {56, "ドライブ %s の指定が間違ってるわ。\rちゃんとしたドライブ名を指定してね。"},
    {57, "ディレクトリ %s の指定が間違ってるわ。\rちゃんとしたディレクトリ名を指定してね。"},
    {58, "ヘルプファイル %s が見つからないわ。\rごめんなさい..."},
    {59, "ヘルプシステム %s が見つからないわ。\rごめんなさい..."},
    {60, "ヘルプのキー %s が見つからないわ。\rプログラムを調査してね。"},
    {64, "** File Message **"},
    {65, "ファイル %s のオープンに失敗しちゃった。\rどうしてかしら..."},
    {66, "ファイル %s の作成に失敗しちゃった。\rどうしてかしら..."},
    {67, "ファイル %s が既に存在しているわ。\r別のファイル名を指定してね。"},
    {68, "ファイル %s は既に存在しているわ。\r上書きしちゃっていいかしら？"},
    {69, "ファイル %s が見つからないわ。\rあたしは、かなしい..."},
    // The small ィ is the program's own spelling.
    {70, "ファィル %s が見つからないわ。\rちゃんとしたファイル名を指定してね。"},
    {73, "ファイル %s にはデータがないわ。\rあたしは、さびしい..."},
    {74, "ファイル %s のサイズは大きすぎるわ。\rごめんなさい..."},
    {75, "ファイル %s の読込みに失敗しちゃった。\rどうしてかしら..."},
    {76, "ファイル %s が読めないわ。\rあたしのことは忘れて..."},
    {77, "ファイル %s は全て読んじゃったわ。\rプログラムを調査してね。"},
    {78, "ファイル %s の書込みに失敗しちゃった。\rどうしてかしら..."},
    {79, "ファイル %s に書けないわ。\rあたしのことは忘れて..."},
};

// Created on the first call and shared by every case after that.
qorwin::HINSTANCE Program() {
  static qorwin::HINSTANCE instance = qorwin::CreateProgramInstance(tarvolk::ProgramResources());
  return instance;
}

class StringTableTexts : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringTableTexts, LoadAsTheirExactBytes) {
  const StringCase& entry = GetParam();
  std::string expected = tarvolk_test::Cp932(entry.text);
  // At most 255 bytes leave room for the terminating null in the 256-byte buffer. A longer text
  // stops the case here, before LoadString could cut it short.
  ASSERT_LT(expected.size(), 256u) << "every text fits MessageText";
  char buffer[256];
  int length = qorwin::LoadString(Program(), static_cast<qorwin::UINT>(entry.id), buffer,
                                  sizeof(buffer));
  // The length counts bytes, not characters. Id 7 has 15 double-byte characters, one "\r" and
  // three dots, so it gives 30 + 1 + 3 = 34.
  EXPECT_EQ(length, static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, StringTableTexts, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

class StringTableGaps : public ::testing::TestWithParam<unsigned> {};

TEST_P(StringTableGaps, HoldNothing) {
  // The old content shows that LoadString really empties the buffer for an unknown id; a buffer
  // left untouched would still hold "stale".
  char buffer[256] = "stale";
  EXPECT_EQ(qorwin::LoadString(Program(), static_cast<qorwin::UINT>(GetParam()), buffer,
                               sizeof(buffer)),
            0);
  EXPECT_STREQ(buffer, "");
}

// The ids are mostly the ends of the gaps, such as 17 and 25 between the texts 16 and 26. Windows
// keeps strings in blocks of sixteen ids, so 17 shares a block with existing texts, while 80 and
// 2001 fall in blocks where the catalogue has none.
INSTANTIATE_TEST_SUITE_P(Ids, StringTableGaps,
                         ::testing::Values(0u, 17u, 25u, 34u, 47u, 61u, 63u, 71u, 72u, 80u,
                                           2001u),
                         [](const auto& info) { return "Id" + std::to_string(info.param); });

}  // namespace
