/*
 * Brings the program up as an icon, runs its message loop and releases its drawing objects and
 * file slots at the end. WinMain calls InitInstance, which runs InitApplication first because
 * window creation uses the caption, and OnCreate the settings file name, that it leaves in shared
 * buffers. CreateWindow sends WM_CREATE before it returns, so OnCreate runs inside InitInstance
 * and can report failure only through AbnormalEnd. On a normal close WNDPROC calls ShutdownWindow,
 * whose result becomes the quit code that ends the loop.
 */
#include "shell/startup.h"

#include "controls/control_classes.h"
#include "files/slot_table.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/messages.h"
#include "program/program_fonts.h"
#include "program/program_state.h"
#include "program/string_numbers.h"
#include "settings/default_view.h"
#include "settings/directory_settings.h"
#include "settings/settings_file.h"
#include "settings/start_directory.h"
#include "shell/main_window.h"
#include "text/text.h"
#include "text/text_buffers.h"

namespace tarvolk {

using namespace qorwin;

HWND MainWindow = nullptr;
HWND ScreenWindow = nullptr;
HACCEL AcceleratorTable = nullptr;
// Set by AbortProgram and read by InitInstance: WNDPROC answers 0 to WM_CREATE even when OnCreate
// failed, so CreateWindow still gives a window and this flag alone tells of the failure.
BOOL AbnormalEnd = FALSE;

int16_t FrameWidth = 0;
int16_t FrameHeight = 0;
int16_t CaptionHeight = 0;
int16_t MinTrackWidth = 0;
int16_t MinTrackHeight = 0;
int16_t ScreenWidth = 0;
int16_t ScreenHeight = 0;
int16_t MaxWidth = 0;
int16_t MaxHeight = 0;

namespace {

constexpr int kExitStartFailed = 255;
constexpr UINT kAboutItem = 999;
// Code page 932 bytes. A hex escape runs on while hex digits follow, so it is the bracket after
// \xc4 that ends it; a letter from A to F there would be swallowed.
constexpr char kAboutItemText[] = "\x82\xa0\x82\xbd\x82\xb5\x82\xc9\x82\xc2\x82\xa2\x82\xc4(&A)...";  // あたしについて(&A)...

void ReadScreenMetrics() {
  FrameWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXFRAME));
  FrameHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYFRAME));
  CaptionHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION));
  MinTrackWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXMIN));
  MinTrackHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYMIN));
  // The window must stay tall enough for both frames and the caption: with a frame of 4 and a
  // caption of 20, a reported minimum of 24 becomes 28.
  const int16_t leastHeight = static_cast<int16_t>(2 * FrameHeight + CaptionHeight);
  if (MinTrackHeight < leastHeight) MinTrackHeight = leastHeight;
  ScreenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
  ScreenHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));
  MaxWidth = static_cast<int16_t>(ScreenWidth + 2 * FrameWidth);
  MaxHeight = static_cast<int16_t>(ScreenHeight + 2 * FrameHeight);
}

// Registers the main window's class and the screen window's class; 0 on success.
WORD RegisterMainClasses(HINSTANCE instance) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HBRUSH lightGray = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  if (RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, WNDPROC, 0, 0, instance,
                          LoadIcon(instance, "ICON_1"), arrow, lightGray, nullptr,
                          kShortName) != 0) {
    return 1;
  }
  return RegisterWindowClass(CS_HREDRAW | CS_VREDRAW, SCREENPROC, 0, 0, instance, nullptr, arrow,
                             lightGray, nullptr, JoinText(kShortName, "_Screen"));
}

}  // namespace

WORD InitApplication(HINSTANCE instance, LPCSTR commandLine, LPCSTR shortName) {
  ProgramInstance = instance;
  lstrcpyn(CommandLineCopy, commandLine != nullptr ? commandLine : "", sizeof CommandLineCopy);

  LoadString(instance, kStringShortName, CaptionText, sizeof CaptionText);
  LoadString(instance, kStringMemoryPrompt, MemoryPromptText, sizeof MemoryPromptText);

  if ((GetWinFlags() & WF_ENHANCED) == 0) {
    ShowMessage(nullptr, kMessageNotEnhancedMode, 1, MB_ICONHAND);
    return 1;
  }

  // Each step feeds the next: the start directory goes into the search for the settings file, and
  // the name found is what ReadDefaultView and later OnCreate read.
  GetStartDirectory(StartDirectory);
  lstrcpyn(SettingsFileName, FindSettingsFile(shortName, StartDirectory), sizeof SettingsFileName);
  ReadDefaultView(SettingsFileName);
  ReadScreenMetrics();
  return 0;
}

HWND InitInstance(HINSTANCE instance, HINSTANCE previous, LPCSTR commandLine,
                  HACCEL* accelerators) {
  if (InitApplication(instance, commandLine, kShortName) != 0) return nullptr;

  if (RegisterControlClasses(instance, previous) != 0) return nullptr;
  if (previous == nullptr && RegisterMainClasses(instance) != 0) {
    DeleteDrawingObjects();
    return nullptr;
  }

  MainWindow = CreateWindow(kShortName, CaptionText, WS_OVERLAPPEDWINDOW, WindowX, WindowY,
                            WindowWidth, WindowHeight, nullptr, nullptr, instance, nullptr);
  if (MainWindow == nullptr) {
    ShowMessage(nullptr, kMessageCannotMove, 1, MB_ICONHAND);
    DeleteDrawingObjects();
    return nullptr;
  }
  // OnCreate has already run the release steps and shown message 30.
  if (AbnormalEnd) return nullptr;

  HMENU systemMenu = GetSystemMenu(MainWindow, FALSE);
  AppendMenu(systemMenu, MF_SEPARATOR, 0, nullptr);
  // WNDPROC compares the system command with IDM_ABOUT, so kAboutItem must keep the same number,
  // 999.
  AppendMenu(systemMenu, MF_STRING, kAboutItem, kAboutItemText);

  *accelerators = LoadAccelerators(instance, "ACCS_1");

  // A file dropped on the icon is a command too.
  DragAcceptFiles(MainWindow, TRUE);

  ShowWindow(MainWindow, SW_SHOWMINNOACTIVE);
  UpdateWindow(MainWindow);
  return MainWindow;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int /*showState*/) {
  HWND window = InitInstance(instance, previous, commandLine, &AcceleratorTable);
  if (window == nullptr) return kExitStartFailed;

  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    // Non-zero means the key has already been turned into its command; dispatching the message as
    // well would handle it twice.
    if (TranslateAccelerator(MainWindow, AcceleratorTable, &msg) == 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return msg.wParam;
}

void OnCreate(HWND window) {
  InitSlotTable();
  ReadDirectorySettings(SettingsFileName);
  LoadProgramFonts(window, SettingsFileName);
  // Created with no size: OnSize gives it its place once the main window gets WM_SIZE. The class
  // name must be the one RegisterMainClasses joined, and 1 is the child's number, not a menu.
  ScreenWindow = CreateWindow(JoinText(kShortName, "_Screen"), nullptr, WS_CHILD | WS_VISIBLE, 0,
                              0, 0, 0, window, reinterpret_cast<HMENU>(1), ProgramInstance,
                              nullptr);
  if (ScreenWindow == nullptr) ShutdownWindow(window, kErrorNoScreenWindow);
}

WORD ShutdownWindow(HWND window, WORD errorNumber) {
  DeleteDrawingObjects();
  CloseAllSlots();
  if (errorNumber != 0) AbortProgram(window, errorNumber);
  return errorNumber;
}

// Ends nothing by itself: it shows the message and sets the flag, and the caller goes on to
// return.
void AbortProgram(HWND window, WORD errorNumber) {
  ShowFileMessage(window, kMessageAbnormalEnd, static_cast<int32_t>(errorNumber), 1, MB_ICONHAND);
  AbnormalEnd = TRUE;
}

}  // namespace tarvolk
