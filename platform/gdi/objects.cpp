/*
 * Makes, finds, describes and deletes the pens, brushes, fonts and bitmaps behind drawing handles.
 * The creators here enter each object in one table through RegisterObject, and lookups go through
 * FindObject, to which the typed finders add a check of the kind. Stock objects are made at first
 * use and stay in the table. Others leave it through DeleteObject, which refuses while a selection
 * still counts on them.
 */
#include "platform/gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace qorwin::gdi {
namespace {

// A static inside the function is built at the first call, so the table is ready even for objects
// registered during program start.
std::unordered_map<HGDIOBJ, ObjectHeader*>& LiveObjects() {
  static std::unordered_map<HGDIOBJ, ObjectHeader*> objects;
  return objects;
}

// The % operator keeps the sign of the value: -3 % 8 is -3, which becomes 5 here. The divisor must
// be above zero.
int PositiveModulo(int value, int divisor) {
  int rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

PenObject* MakeStockPen(int style, COLORREF color) {
  auto* pen = new PenObject;
  pen->style = style;
  pen->color = color;
  // The mark makes DeleteObject leave the object alone and keeps it out of LiveDrawingObjects.
  pen->stock = true;
  RegisterObject(pen, pen);
  return pen;
}

BrushObject* MakeStockBrush(UINT style, COLORREF color) {
  auto* brush = new BrushObject;
  brush->style = style;
  brush->color = color;
  brush->stock = true;
  RegisterObject(brush, brush);
  return brush;
}

// The live object behind `handle` as its own type when it is of `kind`; null otherwise.
template <typename Object>
Object* FindOfKind(HGDIOBJ handle, ObjectKind kind) {
  // The kind must match before the cast, since a header cast to the wrong type would be read as
  // something it isn't.
  ObjectHeader* object = FindObject(handle);
  return object != nullptr && object->kind == kind ? static_cast<Object*>(object) : nullptr;
}

}  // namespace

// Repeats the pattern in both directions from the origin. With the origin at 10 and a pattern 8
// wide, x = 7 reads column 5. Every other style gives its plain colour, BS_NULL included, so
// whether to paint at all isn't decided here.
uint32_t BrushObject::PixelAt(int x, int y, int originX, int originY) const {
  if (style != BS_PATTERN || pattern.width <= 0 || pattern.height <= 0) {
    return PixelFromColor(color);
  }
  return pattern.At(PositiveModulo(x - originX, pattern.width),
                    PositiveModulo(y - originY, pattern.height));
}

// The table holds one object a handle; registering the same handle again replaces the entry.
HGDIOBJ RegisterObject(ObjectHeader* object, HGDIOBJ handle) {
  LiveObjects()[handle] = object;
  return handle;
}

ObjectHeader* FindObject(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  auto& objects = LiveObjects();
  auto found = objects.find(handle);
  return found == objects.end() ? nullptr : found->second;
}

PenObject* FindPen(HGDIOBJ handle) { return FindOfKind<PenObject>(handle, ObjectKind::kPen); }

BrushObject* FindBrush(HGDIOBJ handle) {
  return FindOfKind<BrushObject>(handle, ObjectKind::kBrush);
}

FontObject* FindFont(HGDIOBJ handle) { return FindOfKind<FontObject>(handle, ObjectKind::kFont); }

BitmapObject* FindBitmap(HGDIOBJ handle) {
  return FindOfKind<BitmapObject>(handle, ObjectKind::kBitmap);
}

// Goes back to the full type before converting, because handles here are registered from the full
// object's pointer, and the header inside it need not have the same address.
HGDIOBJ HandleOf(ObjectHeader* object) {
  if (object == nullptr) return nullptr;
  switch (object->kind) {
    case ObjectKind::kPen:
      return static_cast<PenObject*>(object);
    case ObjectKind::kBrush:
      return static_cast<BrushObject*>(object);
    case ObjectKind::kFont:
      return static_cast<FontObject*>(object);
    case ObjectKind::kBitmap:
      return static_cast<BitmapObject*>(object);
  }
  return nullptr;
}

// The table follows the order of the stock indexes, as the entry is found by distance from
// WHITE_PEN. All three pens are made at the first call, even when the index is then refused.
PenObject* StockPen(int index) {
  static PenObject* const pens[] = {
      MakeStockPen(PS_SOLID, RGB(255, 255, 255)),  // WHITE_PEN
      MakeStockPen(PS_SOLID, RGB(0, 0, 0)),        // BLACK_PEN
      MakeStockPen(PS_NULL, RGB(0, 0, 0)),         // NULL_PEN
  };
  if (index < WHITE_PEN || index > NULL_PEN) return nullptr;
  return pens[index - WHITE_PEN];
}

// Same scheme as StockPen: a new entry must keep the order, or the subtraction below picks the
// wrong brush.
BrushObject* StockBrush(int index) {
  static BrushObject* const brushes[] = {
      MakeStockBrush(BS_SOLID, RGB(255, 255, 255)),  // WHITE_BRUSH
      MakeStockBrush(BS_SOLID, RGB(192, 192, 192)),  // LTGRAY_BRUSH
      MakeStockBrush(BS_SOLID, RGB(128, 128, 128)),  // GRAY_BRUSH
      MakeStockBrush(BS_SOLID, RGB(64, 64, 64)),     // DKGRAY_BRUSH
      MakeStockBrush(BS_SOLID, RGB(0, 0, 0)),        // BLACK_BRUSH
      MakeStockBrush(BS_NULL, RGB(0, 0, 0)),         // NULL_BRUSH
  };
  if (index < WHITE_BRUSH || index > NULL_BRUSH) return nullptr;
  return brushes[index - WHITE_BRUSH];
}

// The lambda runs once, so every stock font index leads to this same object and handle.
FontObject* SystemFontObject() {
  static FontObject* const font = [] {
    auto* made = new FontObject;
    made->stock = true;
    made->description.lfHeight = 16;
    made->description.lfWidth = 8;
    made->description.lfWeight = FW_NORMAL;
    made->description.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(made->description.lfFaceName, "System");
    RegisterObject(made, made);
    return made;
  }();
  return font;
}

BitmapObject* DefaultBitmap() {
  static BitmapObject* const bitmap = [] {
    auto* made = new BitmapObject;
    made->stock = true;
    made->pixels.Resize(1, 1, 0);
    RegisterObject(made, made);
    return made;
  }();
  return bitmap;
}

}  // namespace qorwin::gdi

namespace qorwin {

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  // StockPen and StockBrush give null outside their own ranges, which lets the index fall through
  // to the fonts.
  if (PenObject* pen = StockPen(index)) return pen;
  if (BrushObject* brush = StockBrush(index)) return brush;
  switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
      return SystemFontObject();
    default:
      return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  auto* pen = new PenObject;
  pen->style = style;
  pen->width = width;
  pen->color = color;
  RegisterObject(pen, pen);
  return pen;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* brush = new BrushObject;
  brush->style = BS_SOLID;
  brush->color = color;
  RegisterObject(brush, brush);
  return brush;
}

// The bitmap's selection count isn't raised, so the brush doesn't keep it from being deleted.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* source = FindBitmap(bitmap);
  if (source == nullptr) return nullptr;
  auto* brush = new BrushObject;
  brush->style = BS_PATTERN;
  brush->pattern = source->pixels;
  RegisterObject(brush, brush);
  return brush;
}

// Changes nothing: PixelAt gets the origin with each call, so a brush stores none that would need
// resetting.
BOOL UnrealizeObject(HGDIOBJ object) { return FindBrush(object) != nullptr ? TRUE : FALSE; }

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) return nullptr;
  auto* made = new FontObject;
  made->description = *font;
  // The caller's name may fill the whole array; the forced terminator makes later string reads
  // stop inside it.
  made->description.lfFaceName[LF_FACESIZE - 1] = '\0';
  RegisterObject(made, made);
  return made;
}

BOOL DeleteObject(HGDIOBJ object) {
  ObjectHeader* found = FindObject(object);
  if (found == nullptr) return FALSE;
  // Deleting a stock object counts as success but does nothing, so its handle goes on working.
  if (found->stock) return TRUE;
  if (found->selections > 0) return FALSE;
  // The entry goes first, so the table never holds a pointer to a freed object.
  LiveObjects().erase(object);
  delete found;
  return TRUE;
}

int GetObjectType(HGDIOBJ object) {
  ObjectHeader* found = FindObject(object);
  if (found == nullptr) return 0;
  switch (found->kind) {
    case ObjectKind::kPen:
      return OBJ_PEN;
    case ObjectKind::kBrush:
      return OBJ_BRUSH;
    case ObjectKind::kFont:
      return OBJ_FONT;
    case ObjectKind::kBitmap:
      return OBJ_BITMAP;
  }
  return 0;
}

// Copies the description that fits the object's kind, cut to the caller's size, and gives the
// number of bytes written. A pen asked for with size 4 yields the first 4 bytes and returns 4. An
// unknown handle, a null buffer or a size of zero or less gives 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
  ObjectHeader* found = FindObject(object);
  if (found == nullptr || buffer == nullptr || size <= 0) return 0;
  auto copyOut = [&](const auto& description) {
    int bytes = std::min(size, static_cast<int>(sizeof(description)));
    std::memcpy(buffer, &description, static_cast<size_t>(bytes));
    return bytes;
  };
  switch (found->kind) {
    case ObjectKind::kPen: {
      auto* pen = static_cast<PenObject*>(found);
      LOGPEN description{static_cast<UINT>(pen->style),
                         POINT{static_cast<int16_t>(pen->width), 0}, pen->color};
      return copyOut(description);
    }
    case ObjectKind::kBrush: {
      auto* brush = static_cast<BrushObject*>(found);
      LOGBRUSH description{brush->style, brush->color, 0};
      return copyOut(description);
    }
    case ObjectKind::kFont:
      return copyOut(static_cast<FontObject*>(found)->description);
    case ObjectKind::kBitmap: {
      const Surface& pixels = static_cast<BitmapObject*>(found)->pixels;
      // Described as one plane of 32 bits a pixel, so a bitmap 10 wide reports 40 bytes a row. The
      // pixel pointer is null: the caller learns the shape but not where the pixels are.
      BITMAP description{0,
                         static_cast<int16_t>(pixels.width),
                         static_cast<int16_t>(pixels.height),
                         static_cast<int16_t>(pixels.width * 4),
                         1,
                         32,
                         nullptr};
      return copyOut(description);
    }
  }
  return 0;
}

namespace testing {

// Stock objects appear whenever first asked for, so leaving them out keeps counts taken before and
// after some work comparable.
int LiveDrawingObjects() {
  int count = 0;
  for (const auto& [handle, object] : LiveObjects()) {
    if (!object->stock) ++count;
  }
  return count;
}

}  // namespace testing

}  // namespace qorwin
