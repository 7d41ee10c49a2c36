#include "controls/frame_control.h"

#include "controls/bevel_drawing.h"
#include "program/program_state.h"
#include "text/text_buffers.h"

namespace tarvolk {

using namespace qorwin;

namespace {

constexpr COLORREF kLampColor = RGB(0, 255, 0);

// Where a picture of `pictureSize` pixels lands in an inner area of `innerSize` (the client's
// extent less the two border pixels): centred, or cropped to its middle when it is larger.
// The halvings shift right arithmetically, as the old code did.
struct Span {
  int source;
  int destination;
  int size;
};
Span CentreSpan(int pictureSize, int innerSize) {
  if (pictureSize > innerSize) return {(pictureSize - innerSize) >> 1, 1, innerSize};
  return {0, ((innerSize - pictureSize) >> 1) + 1, pictureSize};
}

}  // namespace

void DrawFace(HWND window, HDC dc, HBITMAP* loaded, int right, int bottom) {
  *loaded = nullptr;
  GetWindowText(window, WorkText, kTextBufferSize);
  HBITMAP face = LoadBitmap(ProgramInstance, WorkText);
  if (face == nullptr) return;
  *loaded = face;

  BITMAP size{};
  GetObject(face, sizeof size, &size);
  const Span across = CentreSpan(size.bmWidth, right - 2);
  const Span down = CentreSpan(size.bmHeight, bottom - 2);

  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(memory, face);
  BitBlt(dc, across.destination, down.destination, across.size, down.size, memory, across.source,
         down.source, SRCCOPY);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
}

void PaintFrameControl(HWND window, BYTE frameStyle) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  const auto [left, top, right, bottom] = ClientEdgesOf(window);

  HPEN grayPen = CreateShadowPen();
  HBRUSH lampBrush = nullptr;
  HBITMAP face = nullptr;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, grayPen);

  // Gray pass: the shadowed top and left edges (and the face or the lamp).
  switch (frameStyle) {
    case kFramePicture:
      DrawFace(window, dc, &face, right, bottom);
      Rectangle(dc, left, top, right + 1, bottom + 1);
      break;
    case kFrameSunken:
      Rectangle(dc, left, top, right + 1, bottom + 1);
      break;
    case kFrameEtchedLine:
      MoveTo(dc, left, top);
      LineTo(dc, right + 1, top);
      break;
    case kFrameLamp:
      lampBrush = CreateSolidBrush(kLampColor);
      SelectObject(dc, lampBrush);
      Rectangle(dc, left, top, right + 1, bottom + 1);
      SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
      break;
    default:
      break;
  }

  // White pass: the lit right and bottom edges, drawn last so they win at the corners.
  SelectObject(dc, GetStockObject(WHITE_PEN));
  switch (frameStyle) {
    case kFramePicture:
    case kFrameSunken:
    case kFrameLamp:
      Rectangle(dc, left - 1, top - 1, right, bottom);
      break;
    case kFrameEtchedLine:
      MoveTo(dc, left, top + 1);
      LineTo(dc, right + 1, top + 1);
      break;
    default:
      break;
  }

  // The context gives its own objects back so that ours are free to be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  EndPaint(window, &paint);
  if (face != nullptr) DeleteObject(face);
  DeleteObject(grayPen);
  if (lampBrush != nullptr) DeleteObject(lampBrush);
}

LRESULT QORCUSTOMPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const BYTE frameStyle = static_cast<BYTE>(GetWindowLong(window, GWL_STYLE) & 0xFF);
  switch (message) {
    case WM_PAINT:
      PaintFrameControl(window, frameStyle);
      return 0;
    case WM_NCHITTEST:
      // Only the picture panel takes the mouse; the other shapes let it through to the dialog.
      if (frameStyle == kFramePicture) return DefWindowProc(window, message, wParam, lParam);
      return HTTRANSPARENT;
    case WM_ENABLE:
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT QORLOGOPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

LRESULT QORBARPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace tarvolk
