// Bitmap fonts in the hex form, one glyph a line: "XXXX:" and the code point in hex (four to
// six digits), then 32 hex digits for a glyph 8 pixels wide or 64 for one 16 wide, 16 rows
// from the top, each row's leftmost pixel in its highest bit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qorwin::gdi {

struct Glyph {
  uint8_t width = 8;     // 8 or 16
  uint16_t rows[16]{};   // bit 15 is the leftmost pixel; an 8-wide glyph uses bits 15 to 8
  bool Pixel(int x, int y) const { return (rows[y] >> (15 - x)) & 1; }
};

// Reads one line ("0041:0000000018242442427E424242420000"), the line end already cut off.
// False for anything else (the line then is no glyph).
bool ParseHexFontLine(std::string_view line, char32_t* code, Glyph* glyph);

// The glyphs of the basic multilingual plane (U+0000 to U+FFFF) of a hex font.
class HexFont {
 public:
  // Takes every well-formed line of `text` (LF or CR LF line ends); blank lines are skipped,
  // a later glyph for the same code point replaces an earlier one, code points above U+FFFF
  // are left out. Gives the number of lines refused.
  size_t Load(std::string_view text);

  // The glyph of `code`, or null when the font lacks it.
  const Glyph* Find(char32_t code) const;
  size_t GlyphCount() const { return glyphs_.size(); }

 private:
  std::vector<int32_t> index_;  // by code point: position in glyphs_, or -1
  std::vector<Glyph> glyphs_;
};

}  // namespace qorwin::gdi
