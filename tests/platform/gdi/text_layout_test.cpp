// Where DrawText breaks lines, as the Japanese system breaks them: between any two Japanese
// characters and at blanks, never so that a line begins with a closing mark or ends with an
// opening one, and a word wider than the line cut where the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdi/text_lines.h"
#include "tests/resources/cp932.h"

namespace {

using namespace qorwin;

struct BreakCase {
  const char* name;
  const char* utf8;
  int width;  // of the rectangle, pixels: 16 a double-byte character, 8 a single-byte one
  std::vector<std::string> lines;
  UINT format = DT_WORDBREAK;
};
void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }

const BreakCase kBreakCases[] = {
    {"JapaneseBreaksBetweenAnyTwoCharacters", "あいうえおかきく", 48,
     {"あいう", "えおか", "きく"}},
    {"FullStopGoesWithTheCharacterBefore", "あいう。", 48, {"あい", "う。"}},
    {"CommaAndFullStop", "あいう、えおか。", 48, {"あい", "う、え", "おか。"}},
    {"QuestionMarkAndClosingBracket", "「本当？」と", 64, {"「本", "当？」と"}},
    {"OpeningBracketGoesWithTheCharacterAfter", "あいう「えお」", 64, {"あいう", "「えお」"}},
    {"SmallKanaStayWithTheirSyllable", "しちゃった", 48, {"し", "ちゃっ", "た"}},
    {"FullWidthParenthesesHoldTheirWord", "数（IDS_ICONMAX）が", 120,
     {"数", "（IDS_ICONMAX）", "が"}},
    {"HalfWidthKatakanaBreakAnywhere", "ｱｲｳｴｵｶｷｸ", 32, {"ｱｲｳｴ", "ｵｶｷｸ"}},
    {"WordsBreakAtBlanks", "Windows を再起動", 72, {"Windows", "を再起動"}},
    {"LongEnglishWordCutAtTheLineEnd", "Supercalifragilistic", 64,
     {"Supercal", "ifragili", "stic"}},
    {"LongWordAfterJapaneseStartsItsOwnLine", "ファイル C:\\ABCDEFGHIJKLMNOP が", 80,
     {"ファイル", "C:\\ABCDEFG", "HIJKLMNOP", "が"}},
    {"CutWordLeavesNoFullStopAlone", "abcdefg。", 64, {"abcdef", "g。"}},
    {"CutWordEndsWithNoOpeningBracket", "abcdefg(h)", 64, {"abcdefg", "(h)"}},
    // The version-not-supported box on a 640-pixel screen: the full stop stays with its word.
    {"ClosingMarkAtTheLineEnd", "この Tarvolk のバージョンではサポートされてないわ。", 400,
     {"この Tarvolk のバージョンではサポートされてない", "わ。"}},
    {"WithoutWordBreakNothingIsCut", "abcdefghij", 40, {"abcdefghij"}, 0},
};

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, AsTheJapaneseSystemBreaksThem) {
  const BreakCase& c = GetParam();
  const std::vector<std::string> lines =
      qorwin_test::LinesOf(tarvolk_test::Cp932(c.utf8), c.format, c.width);
  EXPECT_EQ(lines, c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreaks, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
