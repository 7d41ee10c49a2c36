// The user layer's own records: classes, windows, menus and the queue, shared by the files of
// this folder. Nothing here is seen by the program.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/nonclient_paint.h"
#include "platform/user/resource_formats.h"
#include "platform/user/user.h"

namespace qorwin {

struct DisplayDriver;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WindowProc procedure = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  bool platformClass = false;  // STATIC, BUTTON, the dialog class: never removed
  ATOM atom = 0;
  std::vector<uint8_t> extra;
  int windowCount = 0;
};

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  std::string text;
};

struct Menu {
  WORD handle = 0;
  std::vector<MenuItem> items;
};

// What a modal dialog's loop needs to know.
struct DialogState {
  DialogProc procedure = nullptr;
  bool modal = false;
  bool ended = false;
  int result = 0;
  bool messageBox = false;
  int idlePresses = 0;  // keys the default idle policy has pressed in it
};

struct Window {
  WORD handle = 0;
  std::shared_ptr<WindowClass> windowClass;
  WindowProc procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  WORD id = 0;
  HINSTANCE instance = nullptr;
  WORD parent = 0;  // child windows only
  WORD owner = 0;   // top-level windows only
  std::vector<WORD> children;  // in z-order, topmost first
  // The window's rectangle: relative to the parent's client area for a child, screen
  // coordinates for a top-level window. While iconic it is the icon's.
  RECT rect{};
  RECT normalRect{};   // the place to restore to while minimized or maximized
  bool maximizedBeforeMinimize = false;
  std::optional<POINT> iconPlace;
  std::string text;
  std::vector<uint8_t> extra;

  // Painting.
  bool updatePending = false;
  RECT update{};  // client coordinates
  bool eraseBackground = false;
  bool frameDirty = false;
  std::unique_ptr<Surface> surface;  // top-level windows only

  WORD systemMenu = 0;
  bool frameActive = false;  // the caption shows the active colours
  bool destroying = false;
  bool created = false;  // WM_CREATE has been answered

  std::unique_ptr<DialogState> dialog;

  // The platform's controls.
  HICON controlIcon = nullptr;  // SS_ICON statics
  bool buttonPushed = false;
  bool buttonFocused = false;
};

struct QueuedMessage {
  MSG msg;
  // Key state at the moment of the input, applied when the message is taken.
  bool carriesKeyState = false;
  unsigned modifiers = 0;  // input::Modifiers bits
  UINT key = 0;
  bool keyDown = false;
};

struct UserState {
  std::map<WORD, std::shared_ptr<Window>> windows;
  std::vector<WORD> topLevels;  // topmost first
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::map<WORD, std::shared_ptr<Menu>> menus;
  std::deque<QueuedMessage> queue;
  bool quitPending = false;
  int quitCode = 0;
  WORD focus = 0;
  WORD active = 0;
  WORD nextWindowHandle = 0x0100;
  WORD nextMenuHandle = 0x0100;
  ATOM nextAtom = 0xC000;
  int defaultPlacements = 0;
  bool keyDown[256] = {};
  POINT cursor{};
};

UserState& State();

// ---------------------------------------------------------------------------------------------
// Handles

inline HWND ToHwnd(WORD handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }
inline WORD FromHwnd(HWND window) {
  const auto value = reinterpret_cast<uintptr_t>(window);
  return value > 0xFFFF ? 0 : static_cast<WORD>(value);
}
inline HMENU ToHmenu(WORD handle) {
  return reinterpret_cast<HMENU>(static_cast<uintptr_t>(handle));
}
inline WORD FromHmenu(HMENU menu) {
  const auto value = reinterpret_cast<uintptr_t>(menu);
  return value > 0xFFFF ? 0 : static_cast<WORD>(value);
}

// The live window of `window`, or null.
Window* FindWindowRecord(HWND window);
Window* FindWindowRecord(WORD handle);
// Keeps the record alive across calls that may destroy the window.
std::shared_ptr<Window> HoldWindow(HWND window);

bool IsChildWindow(const Window& window);
Window* ParentOf(const Window& window);
Window* TopLevelOf(Window* window);
// Whether `window` is `ancestor` or lies inside it.
bool IsWithin(const Window* window, WORD ancestor);

// ---------------------------------------------------------------------------------------------
// Geometry

struct Insets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

FrameKind FrameKindFor(DWORD style, DWORD exStyle);
FrameKind FrameKindOf(const Window& window);
int FrameThickness(FrameKind kind, bool vertical);
// The frame and caption around the client area of a window of `style`; for a window, none
// while iconic.
Insets InsetsFor(DWORD style, DWORD exStyle);
Insets ClientInsets(const Window& window);
int WindowWidth(const Window& window);
int WindowHeight(const Window& window);
// The client area in the window's own coordinates (0, 0 = the window's upper-left).
RECT ClientRectInWindow(const Window& window);
// Upper-left corners, screen coordinates.
POINT WindowOriginOnScreen(const Window& window);
POINT ClientOriginOnScreen(const Window& window);
// Upper-left corners in the top-level window's surface.
POINT WindowOriginInSurface(const Window& window);
POINT ClientOriginInSurface(const Window& window);
// The part of the surface drawing for the window may touch: its client area (or whole window)
// within every parent's client area; empty while it cannot be seen.
RECT VisibleClipInSurface(const Window& window, bool clientOnly);
// Whether the window shows on the screen: it and every parent visible, no parent iconic.
bool IsShowing(const Window& window);

RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& rect);
RECT Offset(const RECT& rect, int dx, int dy);
bool Contains(const RECT& rect, POINT point);

// Sets a top-level window's surface to its current size while the window is visible, and
// gives a hidden window's surface its pixels back (repainting everything either way).
void SizeSurface(Window& window);
// `rect` for `window`, a top-level window's size cut to the screen's limits: the screen and a
// sizing frame beyond each edge. A child's rectangle comes back as it is.
RECT WithinScreenLimits(const Window& window, RECT rect);

// `rect` (screen coordinates) for the top-level window `window`, moved by the least amount that
// puts it (an icon with the room for its title) inside the work area of the monitor it covers
// most; a window larger than the work area gets its upper-left corner there. A child's or a
// maximized window's rectangle comes back as it is.
RECT KeptInWorkArea(const Window& window, const RECT& rect);
// The work area a window of `owner` (any window of it; null: none) goes into: that of the
// monitor of the owner's top-level window, or without an owner that of the monitor `rect`
// covers most.
RECT WorkAreaFor(const Window* owner, const RECT& rect);

// Moves and sizes a window to `rect` (its parent's coordinates), sending WM_MOVE and WM_SIZE
// for what changed, and invalidating as needed.
void PlaceWindow(HWND window, const RECT& rect, bool repaint);
// The size limits the platform proposes for `window`, and those the window answers with
// WM_GETMINMAXINFO.
MINMAXINFO DefaultMinMaxInfo(const Window& window);
MINMAXINFO AskMinMaxInfo(HWND window);
// Shows or hides the window without WM_SHOWWINDOW, repainting what it covers or uncovers.
void SetVisibility(Window& window, bool visible);
// Activates `window` (a top-level window) with `how` (WA_ACTIVE or WA_CLICKACTIVE).
void ActivateWindow(WORD window, WPARAM how);
// Class names are compared without regard to ASCII case.
bool SameClassName(std::string_view a, std::string_view b);
// The WM_SIZE type for the window's state.
WPARAM SizeType(const Window& window);
void SendSizeMessage(HWND window);
void SendMoveMessage(HWND window);

// ---------------------------------------------------------------------------------------------
// Painting and the display

// The display driver of this run, started at the first call (its connection joins the event
// sources).
const DisplayDriver& Display();
// Tells the display what it must know of top-level windows (child windows are skipped).
void NotifyWindowCreated(const Window& window);
void NotifyWindowDestroyed(const Window& window);
void NotifyWindowState(const Window& window);
void NotifyCaptionChanged(const Window& window);
void NotifyWindowActivated(const Window& window);
void NotifySurfaceChanged(const Window& window, const RECT& surfaceArea);
void NotifyModalShown(const Window& window, const char* kind);
void NotifyBeep(UINT type);
// The person asked for the window's system menu, to be shown next to `anchor` (screen).
void NotifySystemMenuRequested(const Window& window, const RECT& anchor);
// The person asked for the window to be brought forward.
void NotifyRaiseRequested(const Window& window);
// Whether the display has nobody to answer modal windows, so that the policy answers them.
bool DisplayAnswersByPolicy();

// Marks the frame of `window` for repainting.
void InvalidateFrame(Window& window);
// Invalidates `rect` (client coordinates of `window`) and the children under it.
void InvalidateClientArea(Window& window, const RECT& rect, bool erase);
// Paints the window's frame now when it is marked (WM_NCPAINT).
void PaintFrameIfNeeded(HWND window);
// Finds a window that needs painting: a frame to paint, an icon to draw, or an update region
// (`window` null: any window). Frames and icons are painted at once; gives the window that
// should get WM_PAINT, or null.
HWND NextWindowToPaint(HWND filter);
// Draws the class icon of an iconic top-level window.
void DrawClassIcon(Window& window);
// WM_NCPAINT's default: the frame and caption, drawn by the painting side.
void DrawWindowFrame(HWND window);

// ---------------------------------------------------------------------------------------------
// Activation, focus, destruction

// Activates another top-level window than `leaving` (the topmost visible enabled one).
void ActivateAnother(WORD leaving);
// The focus leaves `window` and everything in it.
void RemoveFocusFrom(WORD window);
// Drops the queued messages of `window`.
void DropQueuedMessages(WORD window);
// One round of taking a message (see GetMessage): the event sources once, then queued
// messages, WM_QUIT (when `allowQuit`) and WM_PAINT. False when there is none.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool allowQuit);
// Whether messages (or, when `allowQuit`, the quit message) are waiting in the queue.
bool HasWork(bool allowQuit);
// Copies `text` into `buffer` as WM_GETTEXT does: at most `size` - 1 bytes, never half of a
// double-byte character, and a zero. Gives the bytes copied.
int CopyTextOut(std::string_view text, LPSTR buffer, int size);
// Records a queued input message with the key state it was made under.
void QueueMessage(const QueuedMessage& message);

// The system-menu lookups TranslateAccelerator needs.
bool SystemMenuHasItem(HWND window, UINT id);
// Enables or grays the standard items of the window's system menu (when it has one) for the
// window's state: done when the menu is made, when the state changes and each time it opens.
void UpdateSystemMenuStates(HWND window);
// Whether item `id` of the window's system menu may be chosen now: it is neither grayed nor
// disabled (an id the menu lacks is not refused here).
bool SystemMenuItemChoosable(HWND window, UINT id);
// Forgets the menus of a destroyed window.
void FreeWindowMenus(Window& window);

// Class lookup: the program's classes first, then the platform's.
std::shared_ptr<WindowClass> FindClass(LPCSTR name);
void EnsurePlatformClasses();

// Window procedures of the platform's classes.
LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Modal loops

// The keyboard move of the system menu's Move: the window follows the arrow keys until Enter
// or a click keeps its new place, or Esc puts it back where it was. Messages keep flowing
// meanwhile. With nobody at the display, the keys already queued are all it gets.
void RunKeyboardMove(HWND window);

enum class ModalKind { Dialog, MessageBox };
// Runs the modal loop of `modal` until EndDialog or its destruction; gives the result.
int RunModalLoop(HWND modal);
// The default idle step of the policy (no user at the display).
void AnswerModalByPolicy(HWND modal);
// Presses the button of the message box `box` that the policy chooses.
void AnswerMessageBoxByPolicy(HWND box);
// The answer the policy gives a box with `buttons` (IDOK ...) whose default is
// `defaultButton`: the next scripted answer when it is one of the buttons, else the default.
int BoxPolicyAnswer(const std::vector<int>& buttons, int defaultButton);
// Makes a dialog window from `dialogTemplate` (its texts UTF-8) with its items, and sends
// WM_INITDIALOG; shown when the template says WS_VISIBLE. Null when an item's class is
// unknown, a text has no CP932 form or a window cannot be made.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialogTemplate,
                              HWND owner, DialogProc procedure, LPARAM param, bool modal);
// The upper-left corner of a top-level dialog of `width` by `height` whose template puts it at
// (x, y), screen coordinates: moved in so that it lies wholly in the work area of its owner's
// monitor (without an owner, of the monitor it covers most), and, while its
// owner's window is an icon that it would cover (the icon or the title under it), beside the
// icon where there is room, above, to the right, to the left or below, whichever is nearest.
POINT PlaceDialog(const Window* owner, int x, int y, int width, int height);
// Disables the windows a modal window keeps from input: the owner's top-level window, or with
// `allTopLevels` every enabled top-level window. Gives those it disabled, to enable again.
std::vector<WORD> DisableForModal(HWND owner, bool allTopLevels, HWND modal);
void EnableAfterModal(const std::vector<WORD>& disabled);

// Records a box as the user meets it (its answer still 0) and gives its number in the record;
// RecordBoxAnswer fills in the answer afterwards, if the record still holds the box.
size_t RecordBox(const std::string& caption, const std::string& text, UINT style, HWND owner);
void RecordBoxAnswer(size_t number, int answer);
// Tells the listener of SetBoxListener, if any, of a box being shown.
void TellBoxListener(const BoxShown& box);
// Logging of boxes and beeps to standard error, unless QORWIN_BOX_LOG=0.
bool BoxLogEnabled();
// The UTF-8 form of CP932 bytes for a log line: unconvertible bytes and control characters
// shown as \xNN, carriage returns and line feeds as line breaks.
std::string LogText(std::string_view cp932);

// Reset hooks of the files that keep state of their own.
void ResetQueue();
void ResetModalState();
void ResetBoxRecords();
void ResetMetrics();
void ResetMonitorAreas();
void ResetDrops();
void ResetProcInstances();

}  // namespace qorwin
