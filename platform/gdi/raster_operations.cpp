/*
 * Copies and combines blocks of pixels under a raster operation code. BitBlt works out from the
 * code which of pattern, source and destination matter, clips the block, gathers source pixels if
 * needed, then writes each result pixel through the canvas. PatBlt is the same path for codes that
 * need no source.
 */
#include <vector>

#include "platform/gdi/drawing.h"

namespace qorwin {

using namespace gdi;

namespace {

// The operation's code byte: bit (p << 2 | s << 1 | d) is the result for pattern bit p,
// source bit s and destination bit d.
uint8_t CodeOf(DWORD rop) { return static_cast<uint8_t>(rop >> 16); }

// Compares the table entries for source bit 0 (mask 0x33) with those for source bit 1, two places
// higher. For code 0xCC they are 0 and 0x33, so the source matters; for 0xF0 both are 0x30, so it
// does not.
bool ReadsSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
// The same test for the pattern, whose two halves of the table lie four places apart: 0xF0 gives
// 0x0F against 0.
bool ReadsPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// Works on all bits of the pixel at once: each set bit of the code adds the positions where the
// three inputs match its index. Code 0x88 sets indexes 3 and 7, which together give source AND
// destination. The final mask clears the top byte, which the complements would otherwise fill.
uint32_t Combine(uint8_t code, uint32_t pattern, uint32_t source, uint32_t destination) {
  uint32_t result = 0;
  for (int index = 0; index < 8; ++index) {
    if ((code & (1 << index)) == 0) continue;
    uint32_t mask = ((index & 4) ? pattern : ~pattern) & ((index & 2) ? source : ~source) &
                    ((index & 1) ? destination : ~destination);
    result |= mask;
  }
  return result & 0x00FFFFFF;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
            int ySource, DWORD rop) {
  DeviceContext* target = FindDC(destination);
  if (target == nullptr) return FALSE;
  const uint8_t code = CodeOf(rop);
  const bool readsSource = ReadsSource(code);
  const bool readsPattern = ReadsPattern(code);
  DeviceContext* from = readsSource ? FindDC(source) : nullptr;
  // A source context is required only when the code depends on it; otherwise the handle is not
  // even looked up.
  if (readsSource && from == nullptr) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  const BrushObject& brush = *target->brush;
  if (readsPattern && !brush.Draws()) return TRUE;  // the null brush gives no pattern

  Canvas canvas(*target);
  Box block = Box{x, y, x + width, y + height}.Intersect(canvas.Clip());
  if (block.Empty()) return TRUE;

  // The source block is read whole before anything is written, so that a copy within one
  // surface works whichever way the blocks overlap. Source pixels outside the source's
  // pixels are left out.
  const Surface* sourcePixels = from != nullptr ? from->Target() : nullptr;
  const int blockWidth = block.right - block.left;
  std::vector<uint32_t> sourceBlock;
  std::vector<uint8_t> present;
  if (readsSource) {
    sourceBlock.assign(static_cast<size_t>(blockWidth) * static_cast<size_t>(block.bottom - block.top), 0);
    // A separate flag is needed because 0 is also a valid pixel, black.
    present.assign(sourceBlock.size(), 0);
    for (int row = block.top; row < block.bottom; ++row) {
      for (int column = block.left; column < block.right; ++column) {
        // Carries the clipped column back to the source: with x 10, xSource 3 and source origin 0,
        // column 12 reads source column 5. Clipping the left edge therefore does not shift the
        // picture.
        int sx = column - x + xSource + from->originX;
        int sy = row - y + ySource + from->originY;
        if (sx < 0 || sy < 0 || sx >= sourcePixels->width || sy >= sourcePixels->height) continue;
        size_t at = static_cast<size_t>(row - block.top) * static_cast<size_t>(blockWidth) +
                  static_cast<size_t>(column - block.left);
        sourceBlock[at] = sourcePixels->At(sx, sy);
        present[at] = 1;
      }
    }
  }
  for (int row = block.top; row < block.bottom; ++row) {
    for (int column = block.left; column < block.right; ++column) {
      size_t at = static_cast<size_t>(row - block.top) * static_cast<size_t>(blockWidth) +
                  static_cast<size_t>(column - block.left);
      if (readsSource && present[at] == 0) continue;
      uint32_t sourcePixel = readsSource ? sourceBlock[at] : 0;
      uint32_t patternPixel =
          readsPattern ? brush.PixelAt(column, row, target->brushOriginX, target->brushOriginY)
                       : 0;
      uint32_t result;
      // The two plain copies take their input directly and need not read the destination.
      if (rop == SRCCOPY) {
        result = sourcePixel;
      } else if (rop == PATCOPY) {
        result = patternPixel;
      } else {
        result = Combine(code, patternPixel, sourcePixel, canvas.Get(column, row));
      }
      canvas.Put(column, row, result);
    }
  }
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  // BitBlt gets a null source below, so codes that depend on one are turned down first.
  if (ReadsSource(CodeOf(rop))) return FALSE;
  return BitBlt(dc, x, y, width, height, nullptr, 0, 0, rop);
}

}  // namespace qorwin
