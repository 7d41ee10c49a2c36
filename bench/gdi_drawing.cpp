// The drawing a paint does most: the dotted pattern over a window's border band, polygons,
// and a message's Japanese text.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/gdi/gdi.h"

namespace {

using namespace qorwin;

// Times three kinds of drawing through a device context onto an in-memory surface: a pattern-brush
// fill, two polygons and word-wrapped text. Each benchmark creates its surface, device context and
// settings before the loop, so the loop holds little but the drawing calls. The context works on
// the surface through a pointer, so it is deleted while the surface still exists. DotBrush
// supplies the fill's two-by-two pattern, and its caller owns the brush.
HBRUSH DotBrush() {
  HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 2, 2);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SetPixel(memory, 0, 0, RGB(192, 192, 192));
  SetPixel(memory, 1, 0, RGB(192, 192, 192));
  SetPixel(memory, 0, 1, RGB(192, 192, 192));
  SetPixel(memory, 1, 1, RGB(255, 255, 255));
  SelectObject(memory, old);
  DeleteDC(memory);
  // The bitmap has left the memory DC by now. The brush keeps its own pattern, so the bitmap can
  // be deleted next.
  HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

void BM_PatternFill(benchmark::State& state) {
  Surface surface;
  surface.Resize(640, 480);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 640, 480});
  HBRUSH brush = DotBrush();
  SelectObject(dc, brush);
  SelectObject(dc, GetStockObject(NULL_PEN));
  // Shifts the pattern by one pixel each way, so its white dot, at (1, 1) in the bitmap, falls on
  // (0, 0) and every second pixel from there.
  SetBrushOrg(dc, 1, 1);
  for (auto _ : state) {
    // With a null pen, Rectangle fills one pixel less at the right and bottom, so 641 by 481
    // covers exactly 640 by 480.
    Rectangle(dc, 0, 0, 641, 481);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
  // A brush must not be deleted while a DC has it selected, so a stock brush takes its place
  // first.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  DeleteSurfaceDC(dc);
}
BENCHMARK(BM_PatternFill);

void BM_BevelPolygons(benchmark::State& state) {
  Surface surface;
  surface.Resize(320, 240);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 320, 240});
  SelectObject(dc, GetStockObject(NULL_PEN));
  const int R = 320;
  const int B = 240;
  const POINT light[] = {{R + 1, -1}, {-1, -1}, {-1, B + 1}, {2, B - 2}, {2, 2}, {R - 2, 2}};
  const POINT dark[] = {{R + 2, -2}, {R + 2, B + 2}, {-2, B + 2}, {1, B - 2}, {R - 2, B - 2},
                        {R - 2, 1}};
  for (auto _ : state) {
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Polygon(dc, light, 6);
    // Drawn second, so a pixel that both polygons cover ends up gray.
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Polygon(dc, dark, 6);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * R * B * 4);
  DeleteSurfaceDC(dc);
}
BENCHMARK(BM_BevelPolygons);

void BM_DrawTextJapanese(benchmark::State& state) {
  // "Opening file %s failed. I wonder why..." with a name in it, in code page 932.
  const char* text =
      "\x83\x74\x83\x40\x83\x43\x83\x8B C:\\WORK\\DATA.QZ \x82\xCC\x83\x49\x81\x5B\x83\x76\x83\x93"
      "\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xBF\x82\xE1\x82\xC1\x82\xBD\x81\x42\r"
      "\x82\xC7\x82\xA4\x82\xB5\x82\xC4\x82\xA9\x82\xB5\x82\xE7...";
  Surface surface;
  surface.Resize(400, 64);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 400, 64});
  SetBkMode(dc, TRANSPARENT);
  RECT warmUp{0, 0, 400, 64};
  DrawText(dc, text, -1, &warmUp, DT_WORDBREAK);  // loads the font once
  const size_t length = std::strlen(text);
  for (auto _ : state) {
    RECT area{0, 0, 400, 64};
    DrawText(dc, text, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    benchmark::DoNotOptimize(surface.pixels.data());
  }
  // The rate is in bytes of code page 932 text, where a Japanese character counts as two, not in
  // pixels as above.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(length));
  DeleteSurfaceDC(dc);
}
BENCHMARK(BM_DrawTextJapanese);

}  // namespace
