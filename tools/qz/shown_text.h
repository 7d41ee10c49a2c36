// Texts that qz prints come partly from outside (file names, names recorded in containers,
// message texts); none of them may move the terminal's cursor or send it a command.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// `text` with every control character written out (qorwin::EscapeControlCharacters).
std::string Escaped(std::string_view text);

// The UTF-8 form of the CP932 text `cp932`; a text with no CP932 reading has every byte outside
// printable ASCII written as \xNN instead. Control characters are escaped either way (Escaped).
std::string ShownCp932(std::string_view cp932);

}  // namespace qz
