// Texts that qz prints come partly from outside (file names, names recorded in containers,
// message texts); none of them may move the terminal's cursor or send it a command, and a name
// that is not UTF-8 must not reach the terminal as raw bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qz {

// The length (1 to 4) of the UTF-8 sequence that begins at byte `at` of `text`, or 0 when the
// byte there begins none: a continuation byte on its own, a sequence cut short, an overlong
// form, a surrogate, or a code point above U+10FFFF.
size_t Utf8SequenceAt(std::string_view text, size_t at);

// Whether every byte of `text` belongs to a UTF-8 sequence.
bool IsUtf8(std::string_view text);

// `text` with every control character (0x00 to 0x1F, 0x7F, and U+0080 to U+009F as its two
// bytes) and every byte that is not part of UTF-8 written out as \xNN: "h\xFFn.txt".
std::string Escaped(std::string_view text);

// The UTF-8 form of the CP932 text `cp932`; a text with no CP932 reading has every byte outside
// printable ASCII written as \xNN instead. Control characters are escaped either way (Escaped).
std::string ShownCp932(std::string_view cp932);

}  // namespace qz
