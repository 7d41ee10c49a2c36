/*
 * Turns the text of a hex font into glyphs that can be looked up by code point. Load cuts the text
 * into lines, has ParseHexFontLine decode the non-blank ones, and keeps the glyphs in one vector
 * and their positions in another, which Find reads. Each Load starts afresh, so pointers Find gave
 * earlier do not outlast it.
 */
#include "platform/gdi/hex_font.h"

namespace qorwin::gdi {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseHexFontLine(std::string_view line, char32_t* code, Glyph* glyph) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < 4 || colon > 6) return false;
  char32_t value = 0;
  for (size_t i = 0; i < colon; ++i) {
    int digit = HexDigit(line[i]);
    if (digit < 0) return false;
    value = value << 4 | static_cast<char32_t>(digit);
  }
  std::string_view bits = line.substr(colon + 1);
  if (bits.size() != 32 && bits.size() != 64) return false;
  // Decoding goes into a local glyph, so a bad digit halfway leaves the caller's code and glyph
  // untouched.
  Glyph parsed;
  parsed.width = bits.size() == 32 ? 8 : 16;
  const size_t digitsPerRow = parsed.width / 4;
  for (int row = 0; row < 16; ++row) {
    uint16_t rowBits = 0;
    for (size_t i = 0; i < digitsPerRow; ++i) {
      int digit = HexDigit(bits[static_cast<size_t>(row) * digitsPerRow + i]);
      if (digit < 0) return false;
      rowBits = static_cast<uint16_t>(rowBits << 4 | digit);
    }
    // Narrow rows move to the high byte, where Glyph::Pixel looks: digits "18" become 0x1800,
    // which sets columns 3 and 4.
    parsed.rows[row] = parsed.width == 8 ? static_cast<uint16_t>(rowBits << 8) : rowBits;
  }
  *code = value;
  *glyph = parsed;
  return true;
}

size_t HexFont::Load(std::string_view text) {
  index_.assign(0x10000, -1);
  glyphs_.clear();
  size_t refused = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // For a last line without a line end this steps past the size, which ends the loop.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    char32_t code = 0;
    Glyph glyph;
    if (!ParseHexFontLine(line, &code, &glyph)) {
      ++refused;
      continue;
    }
    // Left out but not counted as refused, and checked before the code is used as an index.
    if (code > 0xFFFF) continue;
    if (index_[code] >= 0) {
      glyphs_[static_cast<size_t>(index_[code])] = glyph;
    } else {
      index_[code] = static_cast<int32_t>(glyphs_.size());
      glyphs_.push_back(glyph);
    }
  }
  return refused;
}

const Glyph* HexFont::Find(char32_t code) const {
  if (code > 0xFFFF || index_.empty() || index_[code] < 0) return nullptr;
  return &glyphs_[static_cast<size_t>(index_[code])];
}

}  // namespace qorwin::gdi
