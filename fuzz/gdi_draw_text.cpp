// DrawText over any bytes as code page 932 text and any format: measuring and drawing stay
// inside the surface and agree on the height.
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorwin;
  if (size < 3) return 0;
  const UINT format = static_cast<UINT>(data[0] | data[1] << 8) & 0x0FFF & ~DT_CALCRECT;
  const int16_t width = static_cast<int16_t>(data[2]);
  const char* text = reinterpret_cast<const char*>(data + 3);
  const int count = static_cast<int>(size - 3);

  Surface surface;
  surface.Resize(64, 48);
  HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 64, 48});
  RECT measured{0, 0, width, 0};
  int measuredHeight = DrawText(dc, text, count, &measured, format | DT_CALCRECT);
  if (measuredHeight < 16 || measuredHeight % 16 != 0) abort();
  if (measured.bottom != measuredHeight) abort();
  RECT area{0, 0, width, 48};
  DrawText(dc, text, count, &area, format);
  GetTextExtent(dc, text, count);
  TextOut(dc, -3, 40, text, count);
  DeleteSurfaceDC(dc);
  return 0;
}
