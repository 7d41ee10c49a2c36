// The system font: the glyph file of the platform setting QORWIN_FONT, loaded at the first use
// of text, and the steps from code page 932 bytes to its glyphs and character cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/gdi/device_context.h"

namespace qorwin::gdi {

constexpr int kCellHeight = 16;
constexpr int kAscent = 14;

struct TextCharacter {
  char32_t code;  // the Unicode code point, 0 when the bytes name none
  int bytes;      // 1 or 2
  int Width() const { return bytes == 2 ? 16 : 8; }
};

// The character at `text` (`remaining` bytes, at least 1): a lead byte with a byte after it
// makes a double-byte character.
TextCharacter NextCharacter(const unsigned char* text, size_t remaining);

// Draws one character cell of `cellWidth` with its top-left corner at (x, y): first the
// background, when one is given, then the glyph of `code` in `textPixel` (a box when the font
// lacks it; nothing for a space).
void DrawCharacterCell(Canvas& canvas, int x, int y, int cellWidth, char32_t code,
                       uint32_t textPixel, std::optional<uint32_t> backgroundPixel);

// The width of `count` bytes of CP932 text.
int TextWidth(const char* text, size_t count);

}  // namespace qorwin::gdi
