// Where the Japanese system lets a line of text break: between any two Japanese characters,
// at blanks, and never so that a line begins with a closing mark or ends with an opening one.
#pragma once

namespace qorwin::gdi {

// Whether `code` (a Unicode code point) may not begin a line: closing brackets and quotes,
// punctuation, small kana, the prolonged sound mark, iteration marks, in full and half width.
bool MayNotBeginLine(char32_t code);

// Whether `code` may not end a line: opening brackets and quotes, and the currency signs that
// go before a number.
bool MayNotEndLine(char32_t code);

// Whether a line may break on either side of `code` without a blank: the characters of
// Japanese writing (kana, kanji, full-width forms, half-width katakana), which are written
// without spaces between words.
bool BreaksLikeJapanese(char32_t code, int bytes);

}  // namespace qorwin::gdi
