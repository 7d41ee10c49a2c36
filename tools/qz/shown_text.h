// Texts that qz prints come partly from outside (file names, names recorded in containers,
// message texts); none of them may move the terminal's cursor or send it a command.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// `text` with every control character written out: the bytes 0x00 to 0x1F and 0x7F as \xNN,
// the C1 controls U+0080 to U+009F as \u00NN, and a backslash that could be taken for the start
// of such an escape (one followed by x or u) as \\. Everything else, UTF-8 included, as it is.
std::string Escaped(std::string_view text);

// The UTF-8 form of the CP932 text `cp932`; a text with no CP932 reading has every byte outside
// printable ASCII written as \xNN instead. Control characters are escaped either way (Escaped).
std::string ShownCp932(std::string_view cp932);

}  // namespace qz
