// The drawing half of the platform: device contexts, pens, brushes, bitmaps, icons, raster
// operations and the system font's text, with the old 16-bit interface's names, values and
// pixel rules, over 32-bit framebuffers (platform/gdi/surface.h).
//
// Coordinates are logical units of a device context, which are pixels; (0, 0) is the
// context's origin. Nothing outside the context's clip rectangle is ever touched.
//
// The few drawing helpers that the old platform kept in its window manager (FillRect,
// FrameRect, InvertRect, DrawFocusRect, DrawText, DrawIcon) live here as well, since they are
// pure drawing; the user layer and the program both reach them through this header.
//
// Platform setting, read from the environment at the first use of text:
//   QORWIN_FONT  the system font's glyph file (one glyph a line, "XXXX:hex"; default the
//                build's QORWIN_SYSTEM_FONT, /usr/share/unifont/unifont_jp.hex unless the build
//                chose another). When it cannot be read, every character
//                draws as a box and a note goes to stderr once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace qorwin {

// ---------------------------------------------------------------------------------------------
// Stock objects

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;   // RGB(192,192,192)
constexpr int GRAY_BRUSH = 2;     // RGB(128,128,128)
constexpr int DKGRAY_BRUSH = 3;   // RGB(64,64,64)
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;

// The stock object `index`, or null for an index that names none (DEFAULT_PALETTE among
// them). Every font index gives the system font. Stock objects are never deleted:
// DeleteObject on one gives TRUE and leaves it as it is.
HGDIOBJ GetStockObject(int index);

// ---------------------------------------------------------------------------------------------
// Pens and brushes

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// A pen of `style` and `color`. Every pen draws one pixel wide, whatever `width` says; every
// style but PS_NULL draws solid. Null for a style outside PS_SOLID..PS_INSIDEFRAME.
HPEN CreatePen(int style, int width, COLORREF color);

// A brush that fills with `color`.
HBRUSH CreateSolidBrush(COLORREF color);

// A brush that tiles a copy of `bitmap` (taken now; the bitmap may be deleted afterwards):
// the brush pixel at logical (x, y) is the bitmap's pixel ((x - ox) mod width,
// (y - oy) mod height), with (ox, oy) the context's brush origin. Null for a bitmap that is
// not live.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

// Readies `object` to take up a new brush origin: TRUE for a brush (a brush always follows
// the current origin of the context it draws in), FALSE for anything else.
BOOL UnrealizeObject(HGDIOBJ object);

// Sets the context's brush origin (logical units) and gives the old one as MAKELONG(x, y);
// 0 for a context that is not live.
DWORD SetBrushOrg(HDC dc, int x, int y);
DWORD GetBrushOrg(HDC dc);

// ---------------------------------------------------------------------------------------------
// Objects in general

constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;

// Puts `object` into the context and gives the object of the same kind that it replaces,
// or null when the object or the context is not live, or when a bitmap is given to a context
// that is not a memory context or is already selected into another memory context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Deletes a pen, brush, font or bitmap. FALSE, and nothing deleted, for an object that is
// selected into a context or not live; TRUE for a stock object, which stays.
BOOL DeleteObject(HGDIOBJ object);

// Which kind of object `object` is (OBJ_PEN ...), 0 when it is not live.
int GetObjectType(HGDIOBJ object);

struct BITMAP {
  int16_t bmType;        // 0
  int16_t bmWidth;
  int16_t bmHeight;
  int16_t bmWidthBytes;  // bytes a row: bmWidth * 4
  BYTE bmPlanes;         // 1
  BYTE bmBitsPixel;      // 32
  void* bmBits;          // null: the bits are reached through a context only
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_PATTERN = 3;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  int16_t lbHatch;
};

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  int16_t lfHeight;
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

// Copies the description of `object` into `buffer`: a BITMAP for a bitmap, a LOGPEN for a
// pen, a LOGBRUSH for a brush, a LOGFONT for a font; at most `size` bytes of it. Gives the
// bytes copied, 0 when the object is not live or `buffer` is null.
int GetObject(HGDIOBJ object, int size, void* buffer);

// ---------------------------------------------------------------------------------------------
// Device contexts and bitmaps (CreateSurfaceDC and DeleteSurfaceDC: platform/gdi/surface.h)

// A memory context: it draws into the bitmap selected into it, at first a 1 by 1 black one.
// `like` is accepted and ignored (every context here has the same format). Delete it with
// DeleteDC, which releases the bitmap for other contexts.
HDC CreateCompatibleDC(HDC like);

// Deletes a memory context or a surface context. FALSE for a context that is not live.
// The objects selected into it stay alive and become free for deletion.
BOOL DeleteDC(HDC dc);

// A bitmap of `width` by `height` pixels (1 to 4096 each), black; `like` is ignored.
HBITMAP CreateCompatibleBitmap(HDC like, int width, int height);

// The bitmap resource `name` of `instance` (resource type "BITMAP", the text form below),
// or null when there is none or its text is malformed (a line on stderr says why). The
// caller deletes it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// The text form of bitmap and icon resources, parsed strictly:
//
//   # lines that begin with '#' before the "--" line are comments; blank lines there are skipped
//   WIDTH HEIGHT          two decimal numbers, 1 to 1024 each, one space between
//   <c> RRGGBB            one palette line a colour: a printable character other than
//   <c> none              space and '#', one space, six hex digits (or, in icons only,
//                         the word "none" for a transparent pixel)
//   --                    the end of the palette
//   <row> x HEIGHT        exactly HEIGHT lines of exactly WIDTH palette characters
//
// Lines end with LF or CR LF; after the rows only blank lines and '#' comment lines may follow.
// Gives true and fills `image` (and `opaque`, one byte a pixel, 1 where the pixel is drawn)
// on success; false with a message naming the line in `error` otherwise. `opaque` may be
// null when `allowTransparent` is false.
bool ParseBitmapText(std::string_view text, bool allowTransparent, Surface* image,
                     std::vector<uint8_t>* opaque, std::string* error);

// ---------------------------------------------------------------------------------------------
// Icons

constexpr WORD kIconIdApplication = 32512;  // a plain window (IDI_APPLICATION)
constexpr WORD kIconIdHand = 32513;         // the stop sign (IDI_HAND)
constexpr WORD kIconIdQuestion = 32514;     // the question mark (IDI_QUESTION)
constexpr WORD kIconIdExclamation = 32515;  // the exclamation mark (IDI_EXCLAMATION)
constexpr WORD kIconIdAsterisk = 32516;     // the information sign (IDI_ASTERISK)

// The icon `name` (resource type "ICON", the text form above, 32 by 32 pixels is usual) of
// `instance`; or, when `name` is a number (a pointer value below 0x10000, as the old
// MAKEINTRESOURCE made) of the built-in icons above, that built-in icon whatever `instance`
// is. Loading the same icon again gives the same handle; icons live as long as the program.
// Null when there is none or its text is malformed.
HICON LoadIconResource(HINSTANCE instance, LPCSTR name);

// Draws `icon` with its top-left corner at (x, y); transparent pixels leave the surface as
// it was. FALSE for an icon or context that is not live.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// The icon's pixels and its mask (1 for a drawn pixel), for a driver that shows an icon
// itself. False for an icon that is not live.
bool GetIconImage(HICON icon, Surface* image, std::vector<uint8_t>* opaque);

// ---------------------------------------------------------------------------------------------
// Drawing

// Moves the current position to (x, y) and gives the old one as MAKELONG(x, y).
DWORD MoveTo(HDC dc, int x, int y);
DWORD GetCurrentPosition(HDC dc);

// Draws the pen's line from the current position up to, but not including, (x, y), and makes
// (x, y) the current position. FALSE for a context that is not live.
BOOL LineTo(HDC dc, int x, int y);

// Outlines the pixel block of columns left..right-1 and rows top..bottom-1 with the pen and
// fills its inside (columns left+1..right-2, rows top+1..bottom-2) with the brush. With the
// null pen no outline is drawn and the fill covers columns left..right-2 and rows
// top..bottom-2. Left and right (top and bottom) are swapped when given the wrong way round.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Sets how Polygon decides the inside (ALTERNATE: odd crossings; WINDING: nonzero winding)
// and gives the old mode; 0 for a context that is not live or a mode outside the two.
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// Fills the polygon of `count` points with the brush: the pixels whose centres lie inside
// (a centre on an edge counts when the inside lies to its right or below it), then outlines
// it with the pen, closing it from the last point to the first. FALSE for fewer than two
// points or a context that is not live.
BOOL Polygon(HDC dc, const POINT* points, int count);

// Sets one pixel, giving the colour set; GetPixel gives the colour at (x, y), or
// CLR_INVALID outside the clip rectangle.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Raster operations: the ternary codes of the old platform (the pattern is the brush, the
// source the other context, the destination the pixels already there). Any code works;
// these are the named ones.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Combines the block of `width` by `height` at (xSource, ySource) of `source` into the block
// at (x, y) of `destination` by `rop`. Source pixels outside the source's bitmap or surface
// are left out (their destination pixels stay); `source` may be null for operations that do
// not read it. The two contexts may be the same (overlapping blocks copy correctly).
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource,
            int ySource, DWORD rop);

// Combines the brush into the block of `width` by `height` at (x, y) by `rop` (an operation
// that does not read a source).
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Fills columns left..right-1 and rows top..bottom-1 of `rect` with `brush` (the context's
// brush stays). Gives nonzero, 0 for a context or brush that is not live.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Draws a one-pixel border of the pixel block of `rect` with `brush`.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);

// Inverts every pixel of the block of `rect`.
void InvertRect(HDC dc, const RECT* rect);

// Inverts every other pixel of the one-pixel border of the block of `rect` (a dotted
// rectangle that a second call removes again), as keyboard focus is shown.
void DrawFocusRect(HDC dc, const RECT* rect);

// Narrows the clip rectangle to its intersection with columns left..right-1 and rows
// top..bottom-1 (logical units). Gives NULLREGION (1) when nothing is left, SIMPLEREGION (2)
// otherwise, ERROR (0) for a context that is not live.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// The clip rectangle in logical units.
int GetClipBox(HDC dc, RECT* rect);

// ---------------------------------------------------------------------------------------------
// Text and fonts

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Background mode (OPAQUE fills each character cell with the background colour first,
// TRANSPARENT leaves it), background colour and text colour; each gives the old value
// (0 for a context that is not live).
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);

// Text is code page 932. A character is 8 pixels wide when it is one byte and 16 when it is
// two, and 16 pixels high; a character the font lacks draws as a box.

// Draws `count` bytes of `text` with the top-left corner of its first cell at (x, y).
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// TextOut that may first fill `rect` with the background colour (ETO_OPAQUE) and keep the
// text inside `rect` (ETO_CLIPPED). `dx`, when given, holds the advance of each character
// (one entry a character).
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int16_t* dx);

// The size of `count` bytes of `text`: MAKELONG(width, 16).
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// Draws `count` bytes of `text` (-1: up to its zero) inside `rect` as `format` says, and gives
// the height of the text drawn. Lines break at "\r\n", "\r" and "\n" (unless DT_SINGLELINE);
// with DT_WORDBREAK also where a line would pass the right edge: after a space (the spaces at
// the break are dropped) or between two characters either of which is double-byte; a word of
// single-byte characters wider than the rectangle keeps its own line and is clipped. Lines are
// placed left, centred or right in the rectangle; DT_VCENTER and DT_BOTTOM place a single line
// vertically. Without DT_NOPREFIX, "&x" draws x underlined and "&&" draws "&". DT_EXPANDTABS
// expands tabs to every eighth character cell. With DT_CALCRECT nothing is drawn; `rect`'s
// right and bottom are set to enclose the text (for several lines `rect`'s width is kept as
// the wrapping width and the right edge becomes the widest line's). Text is clipped to `rect`
// unless DT_NOCLIP is given.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE OEM_CHARSET = 255;
constexpr int16_t FW_NORMAL = 400;
constexpr int16_t FW_BOLD = 700;

struct TEXTMETRIC {
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
};

// The metrics of the context's font, which always draws as the system font: height 16,
// ascent 14, descent 2, no internal or external leading, average width 8, widest 16,
// Shift-JIS character set. FALSE for a context that is not live.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

// A font object that keeps `font` as its description (GetObject gives it back) and draws as
// the system font, the only face there is. Null for a null `font`.
HFONT CreateFontIndirect(const LOGFONT* font);

// Adds the fonts of the font file `fileName` (a resource file of fonts, as the old platform
// had them: an executable of the new format whose resources hold fonts) to the system's fonts.
// A bare name is looked for in the current directory, the Windows directory and the system
// directory (by the kernel's OpenFile with OF_EXIST); any other name is taken as it stands.
// Gives the number of fonts the file holds, 0 when it is missing or not a font file. The
// fonts are recorded only: text always draws with the system font.
int AddFontResource(LPCSTR fileName);

// Removes a font file added before (by the same name, letter case ignored). FALSE when it
// was not added.
BOOL RemoveFontResource(LPCSTR fileName);

// The number of fonts in a font file's bytes, 0 when they are not a font file (the parser
// under AddFontResource).
int CountFontFileFonts(const unsigned char* data, size_t size);

// ---------------------------------------------------------------------------------------------
// Hooks for tests

namespace testing {

// The full DOS paths of the font files added with AddFontResource and not removed, in order.
std::vector<std::string> AddedFontFiles();

// Forgets every added font file.
void ClearAddedFontFiles();

// Loads the system font from `path` (null: QORWIN_FONT or the default path) at once, in place
// of the font loaded before. Gives false when the file cannot be read (every character then
// draws as a box).
bool ReloadSystemFont(const char* path);

// The number of device contexts and of drawing objects (stock objects not counted) alive.
int LiveDeviceContexts();
int LiveDrawingObjects();

}  // namespace testing

}  // namespace qorwin
