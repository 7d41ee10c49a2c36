/*
 * Draws or measures text in a rectangle. LayOutText first splits the text into lines of placed
 * characters; DT_CALCRECT then only writes the size back, while otherwise each line is aligned and
 * drawn cell by cell through a canvas clipped to the rectangle unless DT_NOCLIP is given.
 */
#include <algorithm>
#include <cstring>

#include "platform/gdi/text_layout.h"

namespace qorwin {

using namespace gdi;

int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || text == nullptr || rect == nullptr) return 0;
  const size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  const Box area{rect->left, rect->top, rect->right, rect->bottom};
  std::vector<TextLine> lines = LayOutText(text, length, format, area.right - area.left);
  const int height = static_cast<int>(lines.size()) * kCellHeight;

  // Leaves before a canvas is built. The left and top edges stay; right and bottom are cut to 16
  // bits.
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    rect->right = static_cast<int16_t>(rect->left + widest);
    rect->bottom = static_cast<int16_t>(rect->top + height);
    return height;
  }

  int top = area.top;
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) {
      // In a rectangle 40 high with cells of 16, the line starts (40 - 16) / 2 = 12 below the top.
      top = area.top + (area.bottom - area.top - kCellHeight) / 2;
    } else if ((format & DT_BOTTOM) != 0) {
      top = area.bottom - kCellHeight;
    }
  }
  Canvas canvas(*context);
  if ((format & DT_NOCLIP) == 0) canvas.Narrow(area);
  const uint32_t textPixel = PixelFromColor(context->textColor);
  std::optional<uint32_t> background;
  // Left empty in TRANSPARENT mode, which leaves the pixels behind the text alone.
  if (context->backgroundMode == OPAQUE) background = PixelFromColor(context->backgroundColor);
  int y = top;
  for (const TextLine& line : lines) {
    int x = area.left;
    if ((format & DT_CENTER) != 0) {
      x = area.left + (area.right - area.left - line.width) / 2;
    } else if ((format & DT_RIGHT) != 0) {
      x = area.right - line.width;
    }
    for (const PlacedCharacter& character : line.characters) {
      const int cellX = x + character.x;
      // A tab has no glyph, so only its background is painted, across its full width.
      if (character.tab) {
        if (background) {
          BrushObject fill;
          fill.color = context->backgroundColor;
          canvas.FillBox(Box{cellX, y, cellX + character.width, y + kCellHeight}, fill);
        }
        continue;
      }
      DrawCharacterCell(canvas, cellX, y, character.width, character.code, textPixel,
                        background);
      if (character.underline) {
        // The underline takes the bottom pixel row of the cell and goes on after the character,
        // which would otherwise paint over it.
        for (int column = cellX; column < cellX + character.width; ++column) {
          canvas.Put(column, y + kCellHeight - 1, textPixel);
        }
      }
    }
    y += kCellHeight;
  }
  // For a single line placed in the middle or at the bottom, the result runs from the rectangle's
  // top to the text's lower edge: 12 + 16 = 28 in the example above.
  return (format & (DT_VCENTER | DT_BOTTOM)) != 0 && (format & DT_SINGLELINE) != 0
             ? top - area.top + height
             : height;
}

}  // namespace qorwin
