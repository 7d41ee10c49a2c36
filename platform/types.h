// The platform's basic types: the old 16-bit desktop interface's names and widths, inside
// namespace qorwin. Program code includes this through the kernel, user and gdi headers.
#pragma once

#include <cstdint>

namespace qorwin {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;   // 16 bits, as counts and message numbers were
using BOOL = int;
using LONG = int32_t;
using LONG_PTR = intptr_t;  // window longs hold procedure addresses, which are pointer-sized here
using WPARAM = uint16_t;
using LPARAM = intptr_t;    // carries pointers (the command text), so pointer-sized
using LRESULT = intptr_t;
using HFILE = int16_t;      // a file handle; HFILE_ERROR (-1) for none
using HGLOBAL = uint16_t;   // a movable memory block; 0 for none
using ATOM = uint16_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr HFILE HFILE_ERROR = -1;

// Handles are small opaque pointer types; a null handle means none. Values are issued by the
// platform and never dereferenced by the program.
struct HWND__;
struct HINSTANCE__;
struct HMENU__;
struct HACCEL__;
struct HICON__;
struct HCURSOR__;
struct HDC__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMENU = HMENU__*;
using HACCEL = HACCEL__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HDC = HDC__*;

// Drawing objects share one base so that SelectObject, DeleteObject and GetStockObject can take
// and give any of them, as the old interface did.
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HBITMAP = HBITMAP__*;
using HFONT = HFONT__*;

struct POINT {
  int16_t x;
  int16_t y;
};

struct RECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue) {
  return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
         (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF color) { return static_cast<BYTE>(color); }
constexpr BYTE GetGValue(COLORREF color) { return static_cast<BYTE>(color >> 8); }
constexpr BYTE GetBValue(COLORREF color) { return static_cast<BYTE>(color >> 16); }

constexpr WORD LOWORD(DWORD value) { return static_cast<WORD>(value); }
constexpr WORD HIWORD(DWORD value) { return static_cast<WORD>(value >> 16); }
constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(low, high)));
}

// A window procedure, and a dialog procedure (which answers TRUE or FALSE, or a brush for
// WM_CTLCOLOR, so its result is as wide as LRESULT here).
using WindowProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using DialogProc = LRESULT (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace qorwin
