// Text, path and number helpers over zero-terminated texts in code page 932.
// Functions that give a text give a pointer to a 256-byte buffer that the function owns (or to
// WorkText), valid until the function's next call; a result is cut at 255 bytes so that no
// buffer is ever written past its end. An argument may be an earlier result of the same function.
#pragma once

#include <cstdint>

namespace tarvolk {

// Size of each result buffer: 255 bytes of text and the terminating zero.
constexpr int kTextResultSize = 256;

// Formats `format`, whose one placeholder is a "%s", with `name` into WorkText (wsprintf) and
// gives WorkText.
char* FormatText(const char* format, const char* name);

// Formats `format`, whose one placeholder is a "%d" or "%04d", with the low 16 bits of `number`
// as a signed number into WorkText (wsprintf) and gives WorkText.
char* FormatText(const char* format, int32_t number);

// Makes `path` a directory text in place: a backslash is appended unless its last character
// (a double-byte character counting as one) already is one, so the empty path becomes "\";
// then the whole text is lower-cased (A-Z only). Gives `path`. The buffer must have room for
// one more byte.
char* NormalizeDir(char* path);

// The first text followed by the second, in the function's own buffer.
char* JoinText(const char* first, const char* second);

// The decimal number at the start of `text` as strtol reads it in base 10 (leading white space,
// an optional sign, digits; 0 without digits; clamped to 32 bits), cut to its low 16 bits.
int16_t TextToInt(const char* text);

// The last `count` bytes of `text` (the whole text when it is not longer than `count`; the
// empty text when `count` is below 1), in the function's own buffer.
char* RightText(const char* text, int16_t count);

// The byte offset of the last character of `text` that equals `character`, or -1. The text is
// searched from its end by whole characters, so a trail byte is never reported.
int16_t FindLastChar(const char* text, char character);

}  // namespace tarvolk
