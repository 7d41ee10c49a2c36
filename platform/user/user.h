// The user half of the platform: window classes and windows, the program's message queue, the
// default window behaviour, the system menu and accelerators, message boxes, string tables and
// modal dialogs from templates, with the standard STATIC and BUTTON controls.
//
// Everything runs on the program's one thread. SendMessage calls the window procedure directly;
// GetMessage, PeekMessage and every modal loop (message boxes, dialogs) also poll the event
// sources of platform/user/event_sources.h, so that a message another program sends through
// the channel is handled inside them.
//
// Handles: HWND and HMENU values are 16-bit numbers issued by this layer (never dereferenced),
// so that a window fits the low word of an LPARAM (WM_COMMAND from a control, WM_CTLCOLOR).
// A handle of a destroyed window stays invalid: every function given one fails harmlessly
// (0, FALSE or null, nothing sent). Messages that carry a device context or a drawing object in
// wParam (WM_ERASEBKGND, WM_CTLCOLOR) carry a 16-bit token for it: see DCFromWParam.
//
// Texts are CP932 (Shift-JIS) bytes throughout, as the program keeps them.
//
// Platform settings, read from the environment:
//   QORWIN_SCREEN       the screen size "WxH" (default 640x480) when no display sets one
//   QORWIN_BOX_ANSWERS  answers for the message boxes of the whole process, in order, then the
//                       default button: "retry,retry,cancel" (ok, cancel, abort, retry, ignore,
//                       yes, no, or the numbers 1 to 7)
//   QORWIN_BOX_LOG      "0" stops logging each box and beep to standard error
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace qorwin {

// ---------------------------------------------------------------------------------------------
// Resource names

// A resource named by number, as the old MAKEINTRESOURCE: the number in the pointer's value.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
  return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id));
}
// Whether `name` is a number made by MAKEINTRESOURCE rather than a text.
inline bool IS_INTRESOURCE(LPCSTR name) {
  return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// ---------------------------------------------------------------------------------------------
// Window styles (32 bits), class styles, dialog, static and button styles

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;  // the dialog frame (DS_MODALFRAME gives it)
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_KEYCVTWINDOW = 0x0004;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOKEYCVT = 0x0100;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_SIMPLE = 0x0B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_NOPREFIX = 0x80;  // an '&' is shown as it is, not as an underline

constexpr DWORD BS_PUSHBUTTON = 0x00;
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_USERBUTTON = 0x08;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_OWNERDRAW = 0x0B;
constexpr DWORD BS_LEFTTEXT = 0x20;

// CreateWindow's "let the platform choose" for a position or a size.
constexpr int CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// ---------------------------------------------------------------------------------------------
// Messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_PAINTICON = 0x0026;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_USER = 0x0400;

// Dialog, button and static control messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;
constexpr UINT STM_SETICON = WM_USER + 0;
constexpr UINT STM_GETICON = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;  // high word of DM_GETDEFID's answer when there is one

// Button notifications (high word of WM_COMMAND's lParam; the low word is the control).
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;

// WM_GETDLGCODE answers.
constexpr UINT DLGC_WANTARROWS = 0x0001;
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// WM_CTLCOLOR: wParam the control's DC (DCFromWParam), lParam MAKELPARAM(control, kind); the
// answer is the brush to paint the control's background with, or 0 for the control's defaults.
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SIZE_MAXSHOW = 3;
constexpr WPARAM SIZE_MAXHIDE = 4;

// WM_ACTIVATE's wParam; its lParam is MAKELPARAM(the other window, whether this one is iconic).
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

// WM_SYSCOMMAND's wParam (the low four bits are the platform's own and are masked off).
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_VSCROLL = 0xF070;
constexpr WPARAM SC_HSCROLL = 0xF080;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_ARRANGE = 0xF110;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_ICON = SC_MINIMIZE;
constexpr WPARAM SC_ZOOM = SC_MAXIMIZE;

// WM_NCHITTEST answers.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;  // the mouse acts on the window beneath
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTREDUCE = 8;   // the minimize box
constexpr LRESULT HTZOOM = 9;     // the maximize box
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// Mouse messages' wParam.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;  // Alt
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_EXECUTE = 0x2B;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
// '0' to '9' (0x30-0x39) and 'A' to 'Z' (0x41-0x5A) are their own virtual keys.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_F13 = 0x7C;
constexpr UINT VK_F14 = 0x7D;
constexpr UINT VK_F15 = 0x7E;
constexpr UINT VK_F16 = 0x7F;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;

// ---------------------------------------------------------------------------------------------
// Records

struct WNDCLASS {
  UINT style;
  WindowProc lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// WM_NCCREATE's and WM_CREATE's lParam points to this.
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;  // the child id for a child window
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// WM_GETMINMAXINFO's lParam points to this, filled with the platform's proposal.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;       // the window's size when maximized
  POINT ptMaxPosition;   // its upper-left corner when maximized
  POINT ptMinTrackSize;  // the smallest size the user may give it
  POINT ptMaxTrackSize;  // the largest
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // milliseconds since the platform started
  POINT pt;    // the mouse position, screen coordinates
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;    // TRUE when the background still has to be erased (WM_ERASEBKGND gave 0)
  RECT rcPaint;   // the part to paint, client coordinates
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// ---------------------------------------------------------------------------------------------
// Window classes

// Registers a window class of the program. Class names are compared without regard to ASCII
// case. Gives a nonzero atom, or 0 when `wndClass` lacks a name or a procedure, the extra byte
// counts are negative or above 256, or the program already has a class of that name.
ATOM RegisterClass(const WNDCLASS* wndClass);

// Removes the program's class `className`. FALSE when there is no such class or a window of it
// still exists. The platform's own classes (STATIC, BUTTON, the dialog class) cannot be removed.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);

// Fills `wndClass` with the class `className` (the program's, else the platform's: "STATIC",
// "BUTTON", "#32770" the dialog class). FALSE, `wndClass` untouched, when there is none.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wndClass);

// Copies the window's class name into `buffer` (at most `size` - 1 bytes and a zero); gives the
// bytes copied, 0 for a dead handle.
int GetClassName(HWND window, LPSTR buffer, int size);

// The icon of the window's class (WNDCLASS hIcon), which the displays show for it; null when
// the class has none or the handle is dead.
HICON GetClassIcon(HWND window);

// The platform's dialog class.
constexpr const char* kDialogClassName = "#32770";

// ---------------------------------------------------------------------------------------------
// Windows

// Creates a window of class `className`. For an overlapped or pop-up window `parent` is the
// owner and `menu` is a menu (none on this platform); for a child window (WS_CHILD) `parent`
// is required and `menu` carries the child id. CW_USEDEFAULT in `x` (then `y` is ignored) or in
// `width` (then `height` is ignored) lets the platform choose; a child gets 0 there.
// Messages, in order: WM_GETMINMAXINFO (windows with a caption or a sizing frame; the size is
// kept within its tracking limits), WM_NCCREATE, WM_CREATE (lParam a CREATESTRUCT; -1 fails the
// creation and destroys the window), WM_SIZE and WM_MOVE, then the showing messages when the
// style has WS_VISIBLE (WS_MINIMIZE or WS_MAXIMIZE show it so). Gives the window, or null when
// the class is unknown, a child lacks a live parent, or WM_NCCREATE or WM_CREATE refused.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);

// Destroys `window`, its owned windows first: it is hidden, loses activation and focus, gets
// WM_DESTROY, then its children are destroyed in turn (each WM_DESTROY, then its own children),
// then it gets WM_NCDESTROY after all its children have had theirs. Its queued messages are
// dropped and every handle of it and its children becomes invalid. FALSE for a dead handle.
// Destroying a window that is already being destroyed does nothing more.
BOOL DestroyWindow(HWND window);

// Whether `window` names a window that exists (until its WM_NCDESTROY has returned).
BOOL IsWindow(HWND window);

// The parent of a child window, the owner of an overlapped or pop-up one, or null.
HWND GetParent(HWND window);

// The child of `dialog` (any parent window) whose id is `id`, or null.
HWND GetDlgItem(HWND dialog, int id);

// The child id of `window`, 0 for a dead handle.
int GetDlgCtrlID(HWND window);

// Indexes of GetWindowLong / SetWindowLong and GetWindowWord / SetWindowWord; nonnegative
// indexes address the window's extra bytes (GetWindowLong reads 4 of them, the word functions 2).
constexpr int GWL_WNDPROC = -4;
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWW_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
// The dialog class's extra bytes.
constexpr int DWL_MSGRESULT = 0;  // a dialog procedure's result for messages answered TRUE
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;

// A window long. GWL_WNDPROC gives the window procedure's address (pointer-sized here);
// GWL_STYLE, GWL_EXSTYLE and GWL_ID the style, extended style and child id; 0 <= index and
// index + 4 <= the class's window extra bytes the 4 bytes there, sign-extended. 0 for a dead
// handle or a bad index.
LONG_PTR GetWindowLong(HWND window, int index);

// Sets a window long as GetWindowLong reads it and gives the old value (0 on failure, nothing
// changed). Setting GWL_WNDPROC subclasses the window: every later message goes to the new
// procedure, which passes what it does not handle on with CallWindowProc to the old one.
LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value);

// The 16-bit words: GWW_ID, GWW_HWNDPARENT (the parent's handle value) or 2 extra bytes.
WORD GetWindowWord(HWND window, int index);
WORD SetWindowWord(HWND window, int index, WORD value);

// The class's extra bytes, as the window functions; GCW_ and GCL_ indexes are not offered.
WORD GetClassWord(HWND window, int index);
LONG GetClassLong(HWND window, int index);

// Calls the window procedure `procedure` with the message, as a subclassing procedure passes
// on what it does not handle. 0 when `procedure` is null.
LRESULT CallWindowProc(WindowProc procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam);

// Enables or disables mouse and keyboard input to `window`, sending WM_ENABLE when the state
// changes (a disabled window that had the focus loses it). Gives TRUE when the window was
// disabled before the call, FALSE when it was enabled (or the handle is dead).
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// ShowWindow's commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Shows, hides, minimizes, maximizes or restores `window` (WM_SHOWWINDOW when the visibility
// changes; WM_SIZE with SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED and WM_MOVE when the
// state changes; activation unless the command is SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE,
// SW_SHOWNA or SW_HIDE; SW_MINIMIZE activates another window). A minimized top-level window is
// its icon: SM_CXICON by SM_CYICON pixels at an icon place along the bottom of the work area of
// the monitor it is on (see SetMonitorAreas), with a client area of the same size. Gives
// whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
// Whether the window and all its parents are visible.
BOOL IsWindowVisible(HWND window);

// Moves and sizes `window` (position relative to the parent's client area for a child, the
// screen otherwise), sending WM_MOVE and WM_SIZE for what changed; an icon moves as an icon
// and keeps the new place. A top-level window that is not maximized is kept within the work
// area of the monitor it lands on (an icon with the room for its title; a window larger than
// the work area at its upper-left corner). FALSE for a dead handle.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);

// Moves, sizes, reorders, shows or hides `window` as the flags say; `insertAfter` is HWND_TOP,
// HWND_BOTTOM or the sibling to place it under. A top-level window is kept within its work
// area as MoveWindow says. FALSE for a dead handle.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The client area, (0, 0) to (width, height). All zero for a dead handle.
void GetClientRect(HWND window, RECT* rect);
// The whole window, screen coordinates. All zero for a dead handle.
void GetWindowRect(HWND window, RECT* rect);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);

// The topmost visible, enabled-or-not window under `point` (screen coordinates), a child as
// deep as it goes; null over the bare screen. No hit testing messages are sent.
HWND WindowFromPoint(POINT point);

// Sets the window's text through WM_SETTEXT (a top-level window's caption is repainted).
void SetWindowText(HWND window, LPCSTR text);
// Reads the window's text through WM_GETTEXT into `buffer` (at most `size` - 1 bytes and a
// zero); gives the bytes copied, 0 for a dead handle or a `size` below 1.
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);

// Gives `window` the keyboard focus (WM_KILLFOCUS to the old focus, then WM_SETFOCUS; its
// top-level window is activated first). Null takes the focus away. Gives the old focus, or
// null (and nothing changes) for a dead handle.
HWND SetFocus(HWND window);
HWND GetFocus();

// Activates the top-level window `window` (WM_NCACTIVATE and WM_ACTIVATE WA_INACTIVE to the
// old active window, then WM_NCACTIVATE and WM_ACTIVATE WA_ACTIVE to the new one; an active
// window that is not iconic takes the focus). Gives the old active window.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();

// The program's first top-level window (in z-order, topmost first) of class `className` (null:
// any class) with title `title` (null: any title); names and titles are compared without
// regard to ASCII case for classes and exactly for titles. When none is found here and a
// remote finder is set (the inter-program channel), it is asked. Null when none.
HWND FindWindow(LPCSTR className, LPCSTR title);
using RemoteWindowFinder = std::function<HWND(LPCSTR className, LPCSTR title)>;
void SetRemoteWindowFinder(RemoteWindowFinder finder);

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_PENWINDOWS = 41;
constexpr int SM_DBCSENABLED = 42;

// The metric `index` (0 for an unknown one): the screen from the display (640 by 480 unless a
// display or QORWIN_SCREEN sets it), frames 4, caption 20, borders 1, dialog frames 4, icons and
// cursors 32, smallest tracking size 100 by 27, double-byte characters enabled.
int GetSystemMetrics(int index);
// The screen size a display driver reports; the metrics follow it from then on.
void SetScreenSize(int width, int height);

// The title under an icon, as the displays show it: a strip kIconTitleGap pixels below the
// icon, kIconTitleHeight high, as wide as the title in the system font with kIconTitlePadding
// on either side (at most kIconTitleMaxWidth), centred under the icon.
constexpr int kIconTitleGap = 2;
constexpr int kIconTitleHeight = 18;
constexpr int kIconTitlePadding = 3;
constexpr int kIconTitleMaxWidth = 192;
// The width of the strip for the title `text` (CP932): 0 for an empty title.
int IconTitleWidth(LPCSTR text);
// The strip under the icon of minimized top-level window `window`, screen coordinates; empty
// when the window is no icon or has no title. A strip that would reach out of the work area of
// the icon's monitor is moved along under the icon to lie within it, and cut to the work
// area's width where it is wider: a long title never moves the icon.
RECT IconTitleRect(HWND window);

// ---------------------------------------------------------------------------------------------
// Monitors and work areas (a platform extension: the old platform had one screen, all of it
// the program's). Screen coordinates.

// A monitor of the screen and its work area: the part of it that other programs' panels and
// docks leave free.
struct MonitorArea {
  RECT monitor;
  RECT work;
};

// The monitors a display reports, the primary one first. An empty list (the start) stands for
// one monitor of the whole screen, all of it free; a work area that is empty or reaches out of
// its monitor counts as the whole monitor. When they change, every visible top-level window
// that is not maximized and no longer lies within the work area of its monitor is moved in
// (WM_MOVE), an icon with the room for its title.
void SetMonitorAreas(std::vector<MonitorArea> areas);
// The monitors now, the primary one first; never empty.
std::vector<MonitorArea> GetMonitorAreas();
// The monitor that `rect` covers most, or, when it covers none, the nearest one.
MonitorArea MonitorAreaOf(const RECT& rect);

// State of a key at the time of the message last taken from the queue: bit 15 set while down.
int16_t GetKeyState(int virtualKey);

// ---------------------------------------------------------------------------------------------
// Cursors and icons

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

// The platform's cursor `name` (a null instance with IDC_ARROW ...); null when unknown. This
// platform has only the standard cursors, and any instance's request for one of them gives it.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);

// The icon `name`: one of the platform's (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK, whatever the instance), or the program's ICON resource of that name (the gdi's
// LoadIconResource). The same handle comes back for the same icon; icons live as long as the
// program. Null when there is no such icon.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// DrawIcon, FillRect, DrawText and the other drawing helpers live in platform/gdi/gdi.h.

// ---------------------------------------------------------------------------------------------
// Painting

// A device context for the client area of `window`, drawing into its top-level window's
// surface at the client area's place, clipped to the client area and to every parent's; nothing
// is drawn while the window or a parent is hidden (or a child's parent is iconic). Release it
// with ReleaseDC. Null for a dead handle.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// Starts painting the window's invalid part: fills `paint` (the DC clipped to the invalid
// rectangle, rcPaint), sends WM_ERASEBKGND first when the invalidation asked for erasing, and
// validates the window. Null for a dead handle.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);

// Adds `rect` (client coordinates; null for the whole client area) to the window's invalid
// part, which WM_PAINT paints once the queue is empty; `erase` asks for WM_ERASEBKGND first.
// Children that the rectangle covers become invalid too.
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
// Whether the window has an invalid part; fills `rect` with its bounds when not null.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT now (to the window and its invalid children) when it has an invalid part.
void UpdateWindow(HWND window);

// WM_ERASEBKGND and WM_CTLCOLOR carry a device context in their 16-bit wParam, but the gdi's
// contexts are pointer-sized here: the wParam is a 16-bit token for the context, valid while
// the context lives. A procedure reads the context with DCFromWParam(wParam) and a sender
// makes the token with WParamFromDC(dc). (A context whose value fits 16 bits is its own token.)
WPARAM WParamFromDC(HDC dc);
HDC DCFromWParam(WPARAM wParam);

// The pixels of top-level window `window` (its whole window, frame included; its icon while
// iconic), for display drivers and tests. Null for a child or a dead handle. Valid until the
// window is resized or destroyed.
const Surface* WindowSurface(HWND window);

// The program's top-level windows, topmost first (hidden ones included).
std::vector<HWND> TopLevelWindows();

// ---------------------------------------------------------------------------------------------
// Messages and the queue

// Calls the window procedure of `window` at once and gives its result; 0 for a dead handle.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues the message for `window` (null: for the program itself) and gives TRUE; FALSE for a
// dead handle.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the program's message loop to end: GetMessage gives WM_QUIT with `exitCode` as wParam
// once the messages queued before it have been taken.
void PostQuitMessage(int exitCode);

// A close request from outside the program (a termination signal, a display that went away;
// a platform extension): WM_CLOSE is posted to each of the program's top-level windows that
// has no owner, or the quit message with 0 when there is none, so that the program closes as
// its system menu's Close would close it.
void RequestProgramClose();

// Takes the next message for `window` (null: any) in [first, last] (both 0: any) into `msg`,
// waiting for one: queued messages in order, then WM_QUIT, then WM_PAINT for a window with an
// invalid part. While waiting it runs the event sources, whose callbacks may send messages.
// Gives FALSE for WM_QUIT (its wParam the exit code), TRUE otherwise.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// As GetMessage without waiting (the event sources are polled once): TRUE with the message in
// `msg` when there is one (PM_REMOVE takes it off the queue, WM_QUIT included), FALSE when none.
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);

// Queues WM_CHAR (WM_SYSCHAR) after a WM_KEYDOWN (WM_SYSKEYDOWN) of a key that gives a
// character (letters as Shift says, digits, space, Enter, Esc, Tab, Backspace). TRUE when it
// queued one.
BOOL TranslateMessage(const MSG* msg);

// Calls the window procedure of the message's window; 0 for a message without a live window.
LRESULT DispatchMessage(const MSG* msg);

// Waits until a message is queued (or a window needs painting), running the event sources.
void WaitMessage();

// Whether messages are queued (posted ones or input), not counting WM_PAINT.
DWORD GetQueueStatus(UINT flags);

// ---------------------------------------------------------------------------------------------
// Default behaviour

// The platform's handling of a message the window procedure leaves alone:
//   WM_SYSCOMMAND  SC_CLOSE sends WM_CLOSE; SC_MINIMIZE minimizes (an icon refuses it);
//                  SC_MAXIMIZE and SC_RESTORE of an iconic window send WM_QUERYOPEN first and
//                  leave it iconic on 0; SC_RESTORE of a maximized window restores it;
//                  SC_MOVE runs the keyboard move (arrow keys move the window 8 pixels, with
//                  Ctrl 1 pixel; Enter or a click keeps the place, Esc puts it back; with
//                  nobody at the display only keys already queued count); SC_SIZE does
//                  nothing here (the display sizes windows by input); SC_KEYMENU with ' '
//                  (Alt+Space) and SC_MOUSEMENU ask the display to show the system menu;
//                  SC_TASKLIST (Switch To) asks the display to bring the window forward, shown
//                  again where a window manager hid it, and activates it; other commands
//                  nothing.
//   WM_CLOSE       DestroyWindow.           WM_QUERYOPEN, WM_QUERYENDSESSION  TRUE.
//   WM_ERASEBKGND  fills with the class brush (nothing without one); TRUE when it filled.
//   WM_GETMINMAXINFO  leaves the platform's proposal.
//   WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH  the window's own text.
//   WM_NCHITTEST   HTCAPTION over an icon or a caption, HTSYSMENU, the frame parts, HTCLIENT.
//   WM_NCLBUTTONDBLCLK  on the caption or an icon: SC_RESTORE when iconic or maximized, else
//                  SC_MAXIMIZE when the window has a maximize box.
//   WM_NCLBUTTONDOWN  on the system-menu box: SC_MOUSEMENU.
//   WM_SYSKEYDOWN  Alt+F4 posts SC_CLOSE.    WM_SYSCHAR  Alt+Space: SC_KEYMENU with ' '.
//   WM_PAINT       BeginPaint and EndPaint.        WM_ACTIVATE  focus to a non-iconic window.
//   WM_CTLCOLOR    0: the control uses its own colours.
//   WM_NCPAINT, WM_NCACTIVATE  the frame and caption.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Menus: the system menu of a window

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// The system menu of `window`: the platform's standard one (Restore, Move, Size, Minimize,
// Maximize, a separator, Close, a separator, Switch To, with their SC_ ids) made on first use.
// `revert` TRUE puts the standard menu back and gives null. Null for a dead handle.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Appends an item: MF_STRING with id and text (CP932), or MF_SEPARATOR. FALSE for a bad menu.
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
// Removes the item `item` (an id with MF_BYCOMMAND, a position with MF_BYPOSITION).
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; gives the old state or -1 when there is no item.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The number of items, -1 for a bad menu.
int GetMenuItemCount(HMENU menu);
// The id of the item at `position`: 0 for a separator, -1 (as UINT 0xFFFF) when there is none.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text into `buffer` (at most `size` - 1 bytes and a zero); the bytes copied.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The item's MF_ flags, or -1 (as UINT 0xFFFF) when there is no item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// ---------------------------------------------------------------------------------------------
// Accelerators

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// The accelerator table `name` (resource type "ACCELERATORS") of `instance`, parsed once and
// kept for the program's life; null when it is missing or malformed (a malformed table is
// reported once on standard error).
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);

// When `msg` is a key going down (WM_KEYDOWN or WM_SYSKEYDOWN) that matches an entry of
// `table` with the Shift, Ctrl and Alt keys as the entry says, sends the entry's command to
// `window`: as WM_SYSCOMMAND when the command is an item of the window's system menu, else as
// WM_COMMAND (wParam the command, lParam MAKELPARAM(0, 1)); nothing goes to a disabled window.
// Gives 1 when the message was translated (the caller then neither translates nor dispatches
// it), 0 otherwise.
int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);

// ---------------------------------------------------------------------------------------------
// Callable instances of procedures

namespace detail {
void NoteProcInstanceMade(const void* procedure);
void NoteProcInstanceFreed(const void* procedure);
}  // namespace detail

// A callable instance of `procedure` for `instance`: on this flat platform the procedure
// itself. The platform counts the live instances (testing::LiveProcInstances).
template <typename Procedure>
Procedure MakeProcInstance(Procedure procedure, HINSTANCE /*instance*/) {
  if (procedure != nullptr) detail::NoteProcInstanceMade(reinterpret_cast<const void*>(procedure));
  return procedure;
}

// Releases an instance made by MakeProcInstance; a procedure that has no live instance is left
// alone.
template <typename Procedure>
void FreeProcInstance(Procedure procedure) {
  if (procedure != nullptr) detail::NoteProcInstanceFreed(reinterpret_cast<const void*>(procedure));
}

// ---------------------------------------------------------------------------------------------
// Message boxes and beeps

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_MODEMASK = 0x3000;
constexpr UINT MB_NOFOCUS = 0x8000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box with `text` (a carriage return breaks the line) under `caption`
// (null: "エラー"), the icon and buttons of `style`, owned by `owner` (which is disabled
// meanwhile and enabled again afterwards if it was enabled before; MB_TASKMODAL without an
// owner disables all the program's top-level windows). Messages keep flowing while it is up.
// Gives the button pressed (IDOK ...). With no user at the display the box is answered by the
// policy: the next scripted answer (QORWIN_BOX_ANSWERS, testing::ScriptBoxAnswers) when it is
// one of the box's buttons, else its default button. Every box is recorded (the newest of
// them are kept: testing::UserEvents) and logged to standard error.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

// Sounds a beep of kind `type` (0 the default beep, or an MB_ICON style); recorded like boxes.
void MessageBeep(UINT type);

// A message box as it is shown: its caption and text (CP932, a carriage return breaking the
// line) and its style.
struct BoxShown {
  std::string caption;
  std::string text;
  UINT style = 0;
};

// From now on `listener` is told of every message box as it is shown, before it is answered,
// so that a console host can tell the user in its own words; an empty function ends that.
// The box is still recorded, logged (unless QORWIN_BOX_LOG=0) and answered as before.
// (A platform extension.)
void SetBoxListener(std::function<void(const BoxShown&)> listener);

// ---------------------------------------------------------------------------------------------
// Resources: strings

// Copies string `id` of the instance's string table (resource "STRINGTABLE" "STRINGS") into
// `buffer` as CP932: at most `size` - 1 bytes (a double-byte character is never cut in two)
// and a zero. Gives the bytes copied, 0 when there is no such string (the buffer then holds
// an empty text), `buffer` is null or `size` is below 1.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

// ---------------------------------------------------------------------------------------------
// Dialogs

// Runs the modal dialog made from template `templateName` (resource type "DIALOG") of
// `instance`, owned by `owner`, with `procedure` as its dialog procedure, and gives the result
// of EndDialog; -1 when the template is missing or malformed or the dialog cannot be made. The
// owner (its top-level window) is disabled while the dialog runs. The dialog's window is of the
// platform's dialog class, whose window procedure is DefDlgProc: `procedure` is asked first
// and DefDlgProc's handling applies when it answers FALSE. WM_INITDIALOG's lParam is 0 (param
// for DialogBoxParam); a TRUE answer focuses the first WS_TABSTOP item. The modal loop keeps
// taking messages (queued and sent ones, event sources included) until EndDialog; when it has
// nothing to do it sends WM_ENTERIDLE to the owner and runs the modal idle handler.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure,
                   LPARAM param);

// Makes a modeless dialog from the template and gives its window (shown when the template's
// style has WS_VISIBLE), or null on failure.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DialogProc procedure,
                       LPARAM param);

// Ends the modal dialog `dialog` with `result`: its modal loop returns once the current message
// has been handled, and the dialog is destroyed. For a modeless dialog it only hides it.
void EndDialog(HWND dialog, int result);

// The dialog class's window procedure: calls the window's dialog procedure and, when that
// answers FALSE, handles the message as dialogs do: WM_ERASEBKGND with the brush the dialog
// gives for WM_CTLCOLOR CTLCOLOR_DLG (the white stock brush when none), Enter as WM_COMMAND
// IDOK (or the default button's id), Esc and the system menu's Close as WM_COMMAND IDCANCEL,
// Tab between WS_TABSTOP items, WM_CLOSE as IDCANCEL; everything else as DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Handles `msg` as a key of the dialog when it is one (Enter, Esc, Tab) and gives TRUE; the
// modal loop calls it for every message, and a modeless dialog's owner calls it.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

void SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Converts `rect` from dialog units of the system font to pixels: x units are a quarter of the
// font's average character width (2 pixels), y units an eighth of its height (2 pixels).
void MapDialogRect(HWND dialog, RECT* rect);
// MAKELONG(average character width, character height) of the system font: 8 by 16.
LONG GetDialogBaseUnits();

// What a modal loop (a dialog or a message box) does when it has no message to handle, after
// the display has been told of the painted box or dialog. The default handler depends on the
// display driver: one that answers modal windows by policy (headless) answers a message box
// with the policy of MessageBox and a dialog by pressing Enter once (logged to standard
// error); with a display that has a user, the loop waits for input. A handler set here (tests
// press keys with it) replaces that; an empty one waits. `modalWindow` is the box or dialog.
using ModalIdleHandler = std::function<void(HWND modalWindow)>;
void SetModalIdleHandler(ModalIdleHandler handler);
// Back to the default handler.
void ResetModalIdleHandler();

// ---------------------------------------------------------------------------------------------
// Files dropped on a window from other programs (the old platform's shell extension)

constexpr UINT WM_DROPFILES = 0x0233;         // wParam: the drop's handle (DropFromWParam)
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

struct HDROP__;
using HDROP = HDROP__*;

// The drop handle WM_DROPFILES carries in its 16-bit wParam.
inline HDROP DropFromWParam(WPARAM wParam) {
  return reinterpret_cast<HDROP>(static_cast<uintptr_t>(wParam));
}

// Whether files dropped on `window` (a top-level window) reach it as WM_DROPFILES: sets or
// clears WS_EX_ACCEPTFILES.
void DragAcceptFiles(HWND window, BOOL accept);

// `index` 0xFFFF: the number of files dropped. Otherwise the DOS path (CP932) of the file at
// `index`: copied into `buffer` when it is not null (at most `size` - 1 bytes, never half of a
// double-byte character, and a zero), and its length given (the bytes copied when `buffer` is
// given). 0, with an empty `buffer`, for a file that has no DOS path the program could open
// (it lies on no drive, a name has no Shift-JIS form, the path is longer than OpenFile takes,
// or the item named no local file), for an index beyond the last and for a handle that is not
// live. (The DOS path is the platform's choice of drive: the longest root of the drive table
// that holds the file.)
UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size);

// The name of the file at `index` as a message can show it (a platform extension, for a file
// that DragQueryFile gives no DOS path for): its host name in CP932, each character without a
// Shift-JIS form as '?', copied as DragQueryFile copies. 0 for an index beyond the last.
UINT DragQueryFileName(HDROP drop, UINT index, LPSTR buffer, UINT size);

// Where the files were dropped, in the client coordinates of the window that got them; TRUE
// when that was in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);

// Frees the drop's handle; nothing for a handle that is not live.
void DragFinish(HDROP drop);

// ---------------------------------------------------------------------------------------------
// Input, as a display delivers it (and tests simulate it). Positions are screen coordinates.
// The messages are queued and reach the program through its message loop. Nothing goes to a
// disabled window.

namespace input {

enum class Modifiers : unsigned { None = 0, Shift = 1, Control = 2, Alt = 4 };
constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A key pressed and released: WM_KEYDOWN and WM_KEYUP to the focus window, or, when no window
// has the focus, WM_SYSKEYDOWN and WM_SYSKEYUP to the active window (as with Alt held).
void PressKey(UINT virtualKey, Modifiers modifiers = Modifiers::None);

// A click (press and release) of the left button at `point`: the window beneath is found by
// WM_NCHITTEST, passing over windows that answer HTTRANSPARENT; in the client area it gets
// WM_LBUTTONDOWN and WM_LBUTTONUP (client coordinates), elsewhere WM_NCLBUTTONDOWN and
// WM_NCLBUTTONUP with the hit code. A click activates the window's top-level window.
void Click(POINT point);

// A double click at `point`: a click, then WM_LBUTTONDBLCLK (only for CS_DBLCLKS classes; others
// get a second WM_LBUTTONDOWN) or WM_NCLBUTTONDBLCLK, then the button's release. On an icon this
// is the attempt to open it.
void DoubleClick(POINT point);

// A double click on the middle of `window` (an icon: its whole area; else its caption or client).
void DoubleClickWindow(HWND window);

// The second press and release of a double click at `point`, whose first click a display has
// delivered with Click already: WM_LBUTTONDBLCLK (only for CS_DBLCLKS classes; others get a
// WM_LBUTTONDOWN) or WM_NCLBUTTONDBLCLK, then the button's release.
void SecondClick(POINT point);

// The user opens the window's system menu: its standard items are enabled or grayed for the
// window's state (an icon's Size and Minimize grayed, a maximized window's Move, Size and
// Maximize, a normal window's Restore, Close for a CS_NOCLOSE class), then the window gets
// WM_INITMENU and WM_INITMENUPOPUP (lParam MAKELPARAM(0, TRUE): the system menu), which may
// change them further. Gives the menu to show, null for a window without one or one that
// takes no input.
HMENU OpenSystemMenu(HWND window);

// The user chose item `id` of the window's system menu: WM_SYSCOMMAND id is queued, unless the
// item is grayed or disabled for the window's state (see OpenSystemMenu).
void ChooseSystemMenuItem(HWND window, UINT id);

// The user dragged `window` by (dx, dy) pixels: it moves there (WM_MOVE).
void DragWindow(HWND window, int dx, int dy);

// Someone else (a window manager, another program) moved top-level `window` so that its
// upper-left corner is at (x, y): it moves there as a drag moves it, kept inside the work area
// of its monitor (WM_MOVE), also while it takes no input. Nothing for a child window.
void WindowMovedTo(HWND window, int x, int y);

// Whether files dropped on `window` now would reach it: it takes dropped files and input.
bool TakesDroppedFiles(HWND window);

// The user dropped files on `window` at `point`: `hostPaths` are their absolute host paths
// (UTF-8), an empty text for an item that names no local file. WM_DROPFILES is queued for the
// window with a new drop handle, which the window frees with DragFinish. False, nothing done,
// when the window does not take dropped files now (TakesDroppedFiles).
bool DropFiles(HWND window, POINT point, const std::vector<std::string>& hostPaths);

}  // namespace input

// ---------------------------------------------------------------------------------------------
// Hooks for tests

namespace testing {

enum class UserEventKind { Beep, Box };

// A beep or a message box, as the user would have met it.
struct UserEvent {
  UserEventKind kind;
  std::string caption;  // CP932 bytes (boxes)
  std::string text;     // CP932 bytes (boxes)
  UINT style;           // the box's style, or the beep's type
  int answer;           // the button that answered the box; 0 for a beep
  HWND owner;
};

// The beeps and boxes since the start or the last ClearUserEvents, in order: every one of them
// up to the newest 1024 at least (older ones are let go, so that a program that shows boxes
// for as long as it runs does not keep them all).
const std::vector<UserEvent>& UserEvents();
void ClearUserEvents();

// The answers for the next boxes, in order (replacing earlier scripts and QORWIN_BOX_ANSWERS).
void ScriptBoxAnswers(std::vector<int> answers);

// The number of callable instances made by MakeProcInstance and not yet freed.
int LiveProcInstances();

// The number of windows that exist.
int LiveWindows();

// Destroys every window, forgets the program's classes, the queue, a pending quit, the focus,
// the active window, the recorded events, the scripted answers, the screen size and the modal
// idle handler: the state of a program that has just started.
void ResetUser();

}  // namespace testing

}  // namespace qorwin
