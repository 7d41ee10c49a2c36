// Drawing objects inside the gdi: what a pen, brush, font or bitmap handle stands for, and the
// table that tells live handles from stale ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace qorwin::gdi {

enum class ObjectKind { kPen, kBrush, kFont, kBitmap };

// What every object carries besides its own data.
struct ObjectHeader {
  explicit ObjectHeader(ObjectKind objectKind) : kind(objectKind) {}
  virtual ~ObjectHeader() = default;

  ObjectKind kind;
  bool stock = false;
  int selections = 0;  // contexts that hold it selected
};

struct PenObject final : HPEN__, ObjectHeader {
  PenObject() : ObjectHeader(ObjectKind::kPen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool Draws() const { return style != PS_NULL; }
};

struct BrushObject final : HBRUSH__, ObjectHeader {
  BrushObject() : ObjectHeader(ObjectKind::kBrush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  Surface pattern;  // for BS_PATTERN
  bool Draws() const { return style != BS_NULL; }
  // The surface pixel (0x00RRGGBB) the brush puts at logical (x, y), with the brush origin
  // (originX, originY).
  uint32_t PixelAt(int x, int y, int originX, int originY) const;
};

struct FontObject final : HFONT__, ObjectHeader {
  FontObject() : ObjectHeader(ObjectKind::kFont) {}
  LOGFONT description{};
};

struct BitmapObject final : HBITMAP__, ObjectHeader {
  BitmapObject() : ObjectHeader(ObjectKind::kBitmap) {}
  Surface pixels;
  HDC selectedInto = nullptr;  // the memory context that holds it, if any
};

// Surface pixels are 0x00RRGGBB, COLORREF values 0x00BBGGRR.
constexpr uint32_t PixelFromColor(COLORREF color) {
  return (static_cast<uint32_t>(GetRValue(color)) << 16) |
         (static_cast<uint32_t>(GetGValue(color)) << 8) | GetBValue(color);
}
constexpr COLORREF ColorFromPixel(uint32_t pixel) {
  return RGB(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8),
             static_cast<BYTE>(pixel));
}

// Enters a new object into the table of live objects and gives its handle.
HGDIOBJ RegisterObject(ObjectHeader* object, HGDIOBJ handle);

// The live object behind `handle`, or null; the typed finders give null as well for an object
// of another kind.
ObjectHeader* FindObject(HGDIOBJ handle);
PenObject* FindPen(HGDIOBJ handle);
BrushObject* FindBrush(HGDIOBJ handle);
FontObject* FindFont(HGDIOBJ handle);
BitmapObject* FindBitmap(HGDIOBJ handle);

// The handle of a live object.
HGDIOBJ HandleOf(ObjectHeader* object);

// The stock objects, made at the first call.
PenObject* StockPen(int index);
BrushObject* StockBrush(int index);
FontObject* SystemFontObject();
BitmapObject* DefaultBitmap();  // the 1 by 1 bitmap of a fresh memory context

}  // namespace qorwin::gdi
