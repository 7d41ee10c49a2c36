// Start-up, the main window's creation and shutdown.
#pragma once

#include <cstdint>

#include "platform/user/user.h"

namespace tarvolk {

// The program's short name: the main window's class and its caption while it is an icon.
inline constexpr char kShortName[] = "Tarvolk";

// Error number of the abnormal end when the screen window cannot be created.
inline constexpr qorwin::WORD kErrorNoScreenWindow = 9996;

// Program-wide state of the running instance, set up by the start-up.
extern qorwin::HWND MainWindow;
extern qorwin::HWND ScreenWindow;
extern qorwin::HACCEL AcceleratorTable;
extern qorwin::BOOL AbnormalEnd;

// Screen metrics, read once at start-up (the main window has no menu bar, so no menu height
// enters them).
extern int16_t FrameWidth;
extern int16_t FrameHeight;
extern int16_t CaptionHeight;
extern int16_t MinTrackWidth;
extern int16_t MinTrackHeight;
extern int16_t ScreenWidth;
extern int16_t ScreenHeight;
extern int16_t MaxWidth;
extern int16_t MaxHeight;

// The program's entry point: starts, runs the message loop and gives the exit code: the quit
// message's code (0 after a normal close), or 255 when a start-up step fails. The show state
// is ignored: the main window always shows as an icon without being activated.
int WinMain(qorwin::HINSTANCE instance, qorwin::HINSTANCE previous, qorwin::LPSTR commandLine,
            int showState);

// Start-up steps up to the screen metrics: texts, Windows mode, directories, settings file,
// default view. Gives 0 on success, 1 on failure (after message 28).
qorwin::WORD InitApplication(qorwin::HINSTANCE instance, qorwin::LPCSTR commandLine,
                             qorwin::LPCSTR shortName);

// InitApplication, then the classes, the main window, the system menu's About item, the
// accelerator table (into *accelerators) and the minimized show. Gives the main window, or
// none when a step failed (its message has been shown).
qorwin::HWND InitInstance(qorwin::HINSTANCE instance, qorwin::HINSTANCE previous,
                          qorwin::LPCSTR commandLine, qorwin::HACCEL* accelerators);

// The main window's WM_CREATE: slots emptied, default directory, fonts, screen window.
void OnCreate(qorwin::HWND window);

// Release steps: drawing objects deleted, every file slot closed, and for a non-zero error
// number the abnormal end. Gives the error number.
qorwin::WORD ShutdownWindow(qorwin::HWND window, qorwin::WORD errorNumber);

// The abnormal end: message 30 with the error number, then AbnormalEnd is set.
void AbortProgram(qorwin::HWND window, qorwin::WORD errorNumber);

}  // namespace tarvolk
