/*
 * Keeps the set of live device contexts, their selected objects and settings, and clips fills to
 * them. A context is born in NewContext, is looked up through FindDC by each call that takes its
 * handle, and ends in DeleteDC. Selected objects carry a count of selections, which creation,
 * SelectObject and DeleteDC must keep in balance. Drawing goes through a Canvas, which takes its
 * surface, origins and clip from the context when it is built.
 */
#include "platform/gdi/device_context.h"

#include <type_traits>
#include <unordered_set>
#include <utility>

namespace qorwin::gdi {
namespace {

std::unordered_set<HDC>& LiveContexts() {
  static std::unordered_set<HDC> contexts;
  return contexts;
}

// Counts a selection for each default object, which DeleteDC takes back. The caller must still set
// `surface` or `bitmap`, since until then Target() gives null.
DeviceContext* NewContext() {
  auto* context = new DeviceContext;
  context->pen = StockPen(BLACK_PEN);
  context->brush = StockBrush(WHITE_BRUSH);
  context->font = SystemFontObject();
  ++context->pen->selections;
  ++context->brush->selections;
  ++context->font->selections;
  LiveContexts().insert(HandleOf(context));
  return context;
}

// Moves the selection of one kind from `held` to `next`, giving the handle of the old one.
template <typename Object>
HGDIOBJ Swap(Object*& held, Object* next) {
  // Selecting the object already held is harmless: its count goes down by one and up again.
  Object* old = held;
  --old->selections;
  ++next->selections;
  held = next;
  return old;
}

// The context's `setting`, or 0 when `dc` names no live context.
template <typename Value>
Value ReadSetting(HDC dc, Value DeviceContext::*setting) {
  const DeviceContext* context = FindDC(dc);
  return context == nullptr ? 0 : context->*setting;
}

// Puts `value` into the context's `setting` and gives the value it replaces; gives 0 and
// changes nothing when `dc` names no live context.
template <typename Value>
Value ExchangeSetting(HDC dc, Value DeviceContext::*setting, std::type_identity_t<Value> value) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return 0;
  return std::exchange(context->*setting, value);
}

}  // namespace

DeviceContext* FindDC(HDC dc) {
  if (dc == nullptr) return nullptr;
  // The handle is looked up as a plain value before the cast, so a handle not in the set is never
  // dereferenced.
  return LiveContexts().contains(dc) ? reinterpret_cast<DeviceContext*>(dc) : nullptr;
}

Box DeviceContext::LogicalClip() const {
  Surface* target = Target();
  // Starts from the whole target, so that no later step can reach outside its pixels.
  Box box{0, 0, target->width, target->height};
  // surfaceClip is in surface coordinates, so it must be applied before the shift below, and
  // narrowedClip, which is logical, after it.
  if (surface != nullptr) box = box.Intersect(surfaceClip);
  // With the origin at (10, 20), a surface of 100 by 80 becomes columns -10 to 90 and rows -20 to
  // 60.
  box = Box{box.left - originX, box.top - originY, box.right - originX, box.bottom - originY};
  if (narrowedClip) box = box.Intersect(*narrowedClip);
  return box;
}

// Copies the origins and the clip, so later changes to the context do not reach a canvas already
// built.
Canvas::Canvas(const DeviceContext& context)
    : surface_(context.Target()),
      originX_(context.originX),
      originY_(context.originY),
      brushOriginX_(context.brushOriginX),
      brushOriginY_(context.brushOriginY),
      clip_(context.LogicalClip()) {}

void Canvas::FillSpan(int y, int x0, int x1, const BrushObject& brush) {
  if (!brush.Draws() || y < clip_.top || y >= clip_.bottom) return;
  // Clamping to the clip also keeps the unchecked row writes below inside the surface.
  x0 = std::max(x0, clip_.left);
  x1 = std::min(x1, clip_.right);
  if (x0 >= x1) return;
  uint32_t* row = &surface_->At(0, y + originY_);
  if (brush.style != BS_PATTERN) {
    std::fill(row + x0 + originX_, row + x1 + originX_, PixelFromColor(brush.color));
    return;
  }
  // The pattern is looked up by logical coordinates, so it stays aligned across separate spans and
  // calls.
  for (int x = x0; x < x1; ++x) {
    row[x + originX_] = brush.PixelAt(x, y, brushOriginX_, brushOriginY_);
  }
}

void Canvas::FillBox(const Box& box, const BrushObject& brush) {
  Box visible = box.Intersect(clip_);
  for (int y = visible.top; y < visible.bottom; ++y) {
    FillSpan(y, visible.left, visible.right, brush);
  }
}

}  // namespace qorwin::gdi

namespace qorwin {

using namespace gdi;

// `clip` is in surface coordinates, not logical ones. The context only borrows `surface`, which
// must outlive its use.
HDC CreateSurfaceDC(Surface* surface, POINT origin, RECT clip) {
  if (surface == nullptr) return nullptr;
  DeviceContext* context = NewContext();
  context->surface = surface;
  context->originX = origin.x;
  context->originY = origin.y;
  context->surfaceClip = Box{clip.left, clip.top, clip.right, clip.bottom};
  return HandleOf(context);
}

void DeleteSurfaceDC(HDC dc) { DeleteDC(dc); }

// Starts with the shared default bitmap, so that a memory context has a target from the outset. A
// non-null `bitmap` is also what marks it as a memory context.
HDC CreateCompatibleDC(HDC /*like*/) {
  DeviceContext* context = NewContext();
  context->bitmap = DefaultBitmap();
  ++context->bitmap->selections;
  return HandleOf(context);
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return FALSE;
  --context->pen->selections;
  --context->brush->selections;
  --context->font->selections;
  if (context->bitmap != nullptr) {
    --context->bitmap->selections;
    // The stock bitmap never gets this mark, so it is cleared only where it names this context.
    if (context->bitmap->selectedInto == dc) context->bitmap->selectedInto = nullptr;
  }
  LiveContexts().erase(dc);
  delete context;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindDC(dc);
  ObjectHeader* found = FindObject(object);
  if (context == nullptr || found == nullptr) return nullptr;
  switch (found->kind) {
    case ObjectKind::kPen:
      return Swap(context->pen, static_cast<PenObject*>(found));
    case ObjectKind::kBrush:
      return Swap(context->brush, static_cast<BrushObject*>(found));
    case ObjectKind::kFont:
      return Swap(context->font, static_cast<FontObject*>(found));
    case ObjectKind::kBitmap: {
      auto* bitmap = static_cast<BitmapObject*>(found);
      if (context->bitmap == nullptr) return nullptr;  // a surface context holds no bitmap
      // A bitmap lives in one memory context at a time; the shared 1 by 1 one in any number.
      if (!bitmap->stock && bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) {
        return nullptr;
      }
      // The old mark is cleared before the new one is set. When the same bitmap is selected again,
      // this order leaves it marked as held by `dc`; the reverse would lose the mark.
      BitmapObject* old = context->bitmap;
      if (old->selectedInto == dc) old->selectedInto = nullptr;
      Swap(context->bitmap, bitmap);
      if (!bitmap->stock) bitmap->selectedInto = dc;
      context->narrowedClip.reset();  // a new bitmap brings its own bounds as the clip
      return old;
    }
  }
  return nullptr;
}

int SetBkMode(HDC dc, int mode) {
  // A refused mode gives 0, just as a dead context does, and the setting stays.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return ExchangeSetting(dc, &DeviceContext::backgroundMode, mode);
}

int GetBkMode(HDC dc) { return ReadSetting(dc, &DeviceContext::backgroundMode); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  // Only the low 24 bits, the three colour bytes, are kept.
  return ExchangeSetting(dc, &DeviceContext::backgroundColor, color & 0x00FFFFFF);
}

COLORREF GetBkColor(HDC dc) { return ReadSetting(dc, &DeviceContext::backgroundColor); }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return ExchangeSetting(dc, &DeviceContext::textColor, color & 0x00FFFFFF);
}

COLORREF GetTextColor(HDC dc) { return ReadSetting(dc, &DeviceContext::textColor); }

int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return ExchangeSetting(dc, &DeviceContext::polyFillMode, mode);
}

int GetPolyFillMode(HDC dc) { return ReadSetting(dc, &DeviceContext::polyFillMode); }

DWORD SetBrushOrg(HDC dc, int x, int y) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return 0;
  // Packed before the new origin is written. Each part is cut to 16 bits: (-1, 2) gives
  // 0x0002FFFF.
  const DWORD old = PackedPoint(context->brushOriginX, context->brushOriginY);
  context->brushOriginX = x;
  context->brushOriginY = y;
  return old;
}

DWORD GetBrushOrg(HDC dc) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return 0;
  return PackedPoint(context->brushOriginX, context->brushOriginY);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr) return ERROR;
  Box narrowed{left, top, right, bottom};
  // Calls add up and can only shrink the clip: columns 0 to 10, then 5 to 20, leave 5 to 10.
  context->narrowedClip =
      context->narrowedClip ? context->narrowedClip->Intersect(narrowed) : narrowed;
  // Judged on the full clip, so a box that lies wholly off the target gives NULLREGION too.
  return context->LogicalClip().Empty() ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC dc, RECT* rect) {
  DeviceContext* context = FindDC(dc);
  if (context == nullptr || rect == nullptr) return ERROR;
  Box clip = context->LogicalClip();
  // Intersect can leave right below left, so an empty clip is reported as all zeros instead.
  if (clip.Empty()) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  *rect = RECT{static_cast<int16_t>(clip.left), static_cast<int16_t>(clip.top),
               static_cast<int16_t>(clip.right), static_cast<int16_t>(clip.bottom)};
  return SIMPLEREGION;
}

namespace testing {

int LiveDeviceContexts() { return static_cast<int>(LiveContexts().size()); }

}  // namespace testing

}  // namespace qorwin
