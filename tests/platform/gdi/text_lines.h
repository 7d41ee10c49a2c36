// The lines DrawText lays a CP932 text out in, as UTF-8 texts, so that tests can state where
// lines break as readable Japanese.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_layout.h"

namespace qorwin_test {

// The UTF-8 form of one laid-out line, without the blanks at its end, which are not seen.
inline std::string Utf8Of(const qorwin::gdi::TextLine& line) {
  std::string utf8;
  for (const qorwin::gdi::PlacedCharacter& character : line.characters) {
    const char32_t c = character.tab ? U'\t' : character.code;
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
  return utf8;
}

// The lines of `cp932` laid out with `format` in a rectangle `width` pixels wide.
inline std::vector<std::string> LinesOf(const std::string& cp932, qorwin::UINT format,
                                        int width) {
  std::vector<std::string> lines;
  for (const qorwin::gdi::TextLine& line :
       qorwin::gdi::LayOutText(cp932.c_str(), cp932.size(), format, width)) {
    lines.push_back(Utf8Of(line));
  }
  return lines;
}

}  // namespace qorwin_test
