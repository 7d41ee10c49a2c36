// Texts as a terminal may be shown them: names come from outside and may hold control bytes
// that a terminal would obey (escape sequences, bells, carriage returns).
#pragma once

#include <string>
#include <string_view>

namespace qorwin {

// `utf8` with every control character written as "\xNN" (its code in hexadecimal): the bytes
// 0x00 to 0x1F and 0x7F, and the C1 controls U+0080 to U+009F (as "\xC2\xNN"). Everything else,
// invalid UTF-8 included, stays as it is.
std::string EscapeControlCharacters(std::string_view utf8);

}  // namespace qorwin
