// How DrawText cuts a text into lines: line breaks, word breaks, prefix characters and tabs.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/system_font.h"

namespace qorwin::gdi {

struct PlacedCharacter {
  char32_t code;   // 0 when the bytes name no character (it draws as a box)
  int x;           // from the line's start
  int width;
  bool underline;  // the character after a prefix '&'
  bool tab;        // an expanded tab: background only
};

struct TextLine {
  std::vector<PlacedCharacter> characters;
  int width = 0;
};

// The lines of `count` bytes of `text` as DrawText with `format` (DT_ flags) lays them out in
// a rectangle `width` pixels wide. There is always at least one line.
std::vector<TextLine> LayOutText(const char* text, size_t count, UINT format, int width);

}  // namespace qorwin::gdi
