#include "platform/gdi/line_breaks.h"

#include <string_view>

namespace qorwin::gdi {
namespace {

// The characters a Japanese line may not begin with, as the system's line breaking has always
// listed them: ASCII and full-width closing marks and punctuation, Japanese full stops and
// commas, closing brackets, small kana, the sound marks and the half-width forms.
constexpr std::u32string_view kNotAtLineStart =
    U"!%),.:;?]}\u00A2\u00B0\u2019\u201D\u2030\u2032\u2033\u2103"
    U"、。々〉》」』】〕ぁぃぅぇぉっゃゅょゎ゛゜ゝゞァィゥェォッャュョヮヵヶ・ーヽヾ"
    U"！％），．：；？］｝｡｣､･ｧｨｩｪｫｬｭｮｯｰﾞﾟ";

// The characters a line may not end with: opening brackets and quotes, and the currency
// signs written before the amount.
constexpr std::u32string_view kNotAtLineEnd =
    U"$([{\u00A3\u00A5\u2018\u201C〈《「『【〔＄（［｛｢￡￥";

}  // namespace

bool MayNotBeginLine(char32_t code) {
  return code != 0 && kNotAtLineStart.find(code) != std::u32string_view::npos;
}

bool MayNotEndLine(char32_t code) {
  return code != 0 && kNotAtLineEnd.find(code) != std::u32string_view::npos;
}

bool BreaksLikeJapanese(char32_t code, int bytes) {
  // Every double-byte character, and the single-byte half-width katakana.
  return bytes == 2 || (code >= 0xFF61 && code <= 0xFF9F);
}

}  // namespace qorwin::gdi
