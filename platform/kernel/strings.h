// The old platform's string functions over zero-terminated byte texts in code page 932
// (Shift-JIS): a character is one byte, or a lead byte (0x81-0x9F, 0xE0-0xFC) and a trail byte.
// A trail byte can hold any value from 0x40 on, the backslash 0x5C included, so every function
// that looks at characters steps over double-byte characters as a whole.
#pragma once

#include <cstdarg>

#include "platform/types.h"

namespace qorwin {

// TRUE when `value` starts a double-byte character: 0x81 to 0x9F or 0xE0 to 0xFC.
BOOL IsDBCSLeadByte(BYTE value);

// The character after the one at `current`. At the terminating zero it gives `current`
// itself; a lead byte followed by the terminating zero counts as one character of one byte,
// so the result never lies past the zero.
LPSTR AnsiNext(LPCSTR current);

// The character before `current` in the text that starts at `start`: the text is scanned from
// `start` by lead-byte rules, so a trail byte is never taken for the start of a character.
// Gives `start` when `current` is at or before it. `current` may point at the terminating zero.
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);

// Lower-cases the text in place (A-Z only; both bytes of a double-byte character stay as they
// are) and gives `text` back.
LPSTR AnsiLower(LPSTR text);

// Upper-cases the text in place (a-z only; double-byte characters stay) and gives `text` back.
LPSTR AnsiUpper(LPSTR text);

// Copies `source` with its zero to `destination`; gives `destination`.
LPSTR lstrcpy(LPSTR destination, LPCSTR source);

// Copies at most `count` - 1 bytes of `source` and a terminating zero to `destination` (bytes,
// so a double-byte character may be cut in two); nothing is written when `count` is below 1.
// Gives `destination`.
LPSTR lstrcpyn(LPSTR destination, LPCSTR source, int count);

// Appends `source` to the text in `destination`; gives `destination`.
LPSTR lstrcat(LPSTR destination, LPCSTR source);

// The length of `text` in bytes, without the terminating zero; 0 for a null pointer.
int lstrlen(LPCSTR text);

// Compares two texts byte by byte as unsigned values: negative, zero or positive.
int lstrcmp(LPCSTR first, LPCSTR second);

// Compares two texts with A-Z folded to a-z outside double-byte characters (a trail byte is
// compared as it stands): negative, zero or positive.
int lstrcmpi(LPCSTR first, LPCSTR second);

// Longest output of wsprintf, the terminating zero included.
constexpr int kWsprintfLimit = 1024;

// Formats into `buffer` as the old platform did and gives the number of bytes written without
// the terminating zero; at most kWsprintfLimit - 1 bytes and the zero are written.
// Conversions: %s (const char*), %c (int), %d and %i (int, its low 16 bits as a signed number),
// %u, %x, %X (int, its low 16 bits as an unsigned number), %ld, %li, %lu, %lx, %lX (a LONG or
// DWORD: 32 bits), %%. Flags "-" (left-justify) and "0" (pad numbers with zeros), a decimal
// width and a precision (".n": the most bytes of a %s, the fewest digits of a number).
// An unknown conversion character is copied as it stands.
int wsprintf(LPSTR buffer, LPCSTR format, ...);

// wsprintf with its arguments in a va_list.
int wvsprintf(LPSTR buffer, LPCSTR format, va_list arguments);

}  // namespace qorwin
