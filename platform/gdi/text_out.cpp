/*
 * Draws runs of text into a device context and answers questions about text size and font metrics.
 * Both output calls look up the context, build a Canvas on it and hand the bytes to one shared
 * loop, which steps through them character by character, taking colours and background mode from
 * the context. The measuring calls draw nothing and use the same fixed cell height.
 */
#include <cstring>

#include "platform/gdi/system_font.h"

namespace qorwin {

using namespace gdi;

namespace {

// Draws `count` bytes of `text` from (x, y); `dx` holds each character's advance, or is null.
void DrawRun(const DeviceContext& context, Canvas& canvas, int x, int y, LPCSTR text,
             size_t count, const int16_t* dx) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const uint32_t textPixel = PixelFromColor(context.textColor);
  // Stays empty unless the mode is OPAQUE, so the cells are then drawn without a background
  // colour.
  std::optional<uint32_t> background;
  if (context.backgroundMode == OPAQUE) background = PixelFromColor(context.backgroundColor);
  size_t at = 0;
  size_t index = 0;
  while (at < count) {
    TextCharacter character = NextCharacter(bytes + at, count - at);
    DrawCharacterCell(canvas, x, y, character.Width(), character.code, textPixel, background);
    // `dx` is indexed by character, not byte: a two-byte character followed by a one-byte one
    // moves `at` 0, 2, 3 but `index` 0, 1, 2.
    x += dx != nullptr ? dx[index] : character.Width();
    at += static_cast<size_t>(character.bytes);
    ++index;
  }
}

}  // namespace

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || text == nullptr) return FALSE;
  // Must precede the cast to size_t, which would turn a negative count into a huge one.
  if (count <= 0) return TRUE;
  Canvas canvas(*context);
  DrawRun(*context, canvas, x, y, text, static_cast<size_t>(count), nullptr);
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return FALSE;
  Canvas canvas(*context);
  if (rect != nullptr) {
    Box box{rect->left, rect->top, rect->right, rect->bottom};
    // The fill uses the background colour whatever the background mode, and happens even without
    // text.
    if ((options & ETO_OPAQUE) != 0) {
      BrushObject background;
      background.color = context->backgroundColor;
      canvas.FillBox(box, background);
    }
    if ((options & ETO_CLIPPED) != 0) canvas.Narrow(box);
  }
  if (text != nullptr && count > 0) DrawRun(*context, canvas, x, y, text, count, dx);
  return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
  // Failure and empty text still report the cell height in the high word, with width 0.
  if (FindDC(dc) == nullptr || text == nullptr || count <= 0) {
    return static_cast<DWORD>(MAKELONG(0, kCellHeight));
  }
  int width = TextWidth(text, static_cast<size_t>(count));
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(width), kCellHeight));
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (FindDC(dc) == nullptr || metrics == nullptr) return FALSE;
  // Zeroed first, so fields not set below read as 0.
  TEXTMETRIC filled{};
  filled.tmHeight = kCellHeight;
  filled.tmAscent = kAscent;
  filled.tmDescent = kCellHeight - kAscent;
  filled.tmInternalLeading = 0;
  filled.tmExternalLeading = 0;
  filled.tmAveCharWidth = 8;
  filled.tmMaxCharWidth = 16;
  filled.tmWeight = FW_NORMAL;
  filled.tmFirstChar = 0x20;
  filled.tmLastChar = 0xFF;
  filled.tmDefaultChar = 0x81;
  filled.tmBreakChar = 0x20;
  filled.tmPitchAndFamily = 0x30;  // modern family, fixed pitch (the pitch bit clear)
  filled.tmCharSet = SHIFTJIS_CHARSET;
  filled.tmDigitizedAspectX = 96;
  filled.tmDigitizedAspectY = 96;
  *metrics = filled;
  return TRUE;
}

}  // namespace qorwin
