// Start-up, the iconic main window and shutdown, run in this process over the headless display.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "controls/control_classes.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel.h"
#include "platform/user/event_sources.h"
#include "platform/user/user.h"
#include "program/program_state.h"
#include "resources/program_resources.h"
#include "shell/main_window.h"
#include "shell/startup.h"

namespace tarvolk {
namespace {

namespace fs = std::filesystem;
using namespace qorwin;
using qorwin::testing::UserEventKind;
using qorwin::testing::UserEvents;

// The tests' literals are UTF-8 while the program's own texts are in the Windows Japanese code
// page, so expected texts go through here before they are compared. There is no fallback
// character: a literal that cannot be converted stops the test instead of comparing a substitute.
std::string Cp932(const char* utf8) { return Cp932FromUtf8(utf8).value(); }

// Reads the expected text from the program's own string table, so a test checks which message was
// shown without repeating its wording. The buffer cuts a text longer than 255 bytes.
std::string StringResource(UINT id) {
  char text[256];
  LoadString(ProgramInstance, id, text, sizeof text);
  return text;
}

// Runs the program's message loop until nothing is left to do (the loop of WinMain, without
// waiting).
void RunPendingMessages() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessage has already taken the quit from the queue, so it is posted again with the same
    // exit code for whoever looks next. The return has to follow at once, or the loop would take
    // its own quit again without end.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // A key that the accelerator table turns into a command must not be dispatched as well, or it
    // would act twice. The table is the one that Start fills in.
    if (TranslateAccelerator(MainWindow, AcceleratorTable, &msg) == 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

// All tests share one process, so the fixture puts the environment, the current directory, the
// simulated user and display state and the program's globals back to a known start before each
// test.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tarvolk-startup-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the pattern is a writable string and not a
    // literal.
    root_ = mkdtemp(pattern.data());
    fs::create_directories(root_ / "c" / "work");
    // Drive C is the folder "c" under the temporary root. Together with the change into "work"
    // below, a bare name in a command, such as big.txt, means root_/c/work/big.txt on the host.
    setenv("QORWIN_DRIVES", ("c=" + (root_ / "c").string()).c_str(), 1);
    setenv("QORWIN_BOX_LOG", "0", 1);
    unsetenv("QORWIN_MODE");
    unsetenv("QORWIN_SNAPSHOTS");
    previousDirectory_ = fs::current_path();
    fs::current_path(root_ / "c" / "work");
    qorwin::testing::ResetDosNamespace();
    qorwin::testing::ResetUser();
    qorwin::testing::ResetDisplay();
    // These globals outlive a test. Left alone, they would still hold handles to windows and
    // tables that the resets above have thrown away.
    MainWindow = nullptr;
    ScreenWindow = nullptr;
    AcceleratorTable = nullptr;
    AbnormalEnd = FALSE;
    instance_ = CreateProgramInstance(ProgramResources());
  }

  void TearDown() override {
    qorwin::testing::ResetUser();
    DeleteDrawingObjects();
    // Leaves the temporary tree before it is deleted, so the process never stands in a directory
    // that is gone. The error code overload below keeps a failed deletion from throwing out of the
    // teardown.
    fs::current_path(previousDirectory_);
    unsetenv("QORWIN_MODE");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Starts as a first instance with an empty command line and gives the main window, or null on
  // failure. It runs no message loop, so a test that depends on queued messages calls
  // RunPendingMessages itself.
  HWND Start() { return InitInstance(instance_, nullptr, "", &AcceleratorTable); }

  fs::path root_;
  fs::path previousDirectory_;
  HINSTANCE instance_ = nullptr;
};

TEST_F(Startup, StandardModeShowsMessage28WithoutOwnerAndEndsWith255) {
  // SetUp has cleared the mode, so it is set here, before WinMain reads it; TearDown clears it
  // again for the next test.
  setenv("QORWIN_MODE", "standard", 1);
  EXPECT_EQ(WinMain(instance_, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL), 255);

  // A message counts as two events, the beep first and then the box, so the box is at index 1 here
  // and in the tests below. The exact size also rules out a second message.
  ASSERT_EQ(UserEvents().size(), 2u);
  EXPECT_EQ(UserEvents()[0].kind, UserEventKind::Beep);
  EXPECT_EQ(UserEvents()[1].kind, UserEventKind::Box);
  EXPECT_EQ(UserEvents()[1].text, StringResource(28));
  EXPECT_EQ(UserEvents()[1].caption, "Tarvolk");
  EXPECT_EQ(UserEvents()[1].style, MB_ICONHAND);
  EXPECT_EQ(UserEvents()[1].owner, nullptr);
  EXPECT_EQ(qorwin::testing::LiveWindows(), 0);
}

TEST_F(Startup, ShowsAnIconThatLeavesTheActiveWindowActive) {
  // Another window has to be active beforehand, otherwise a start that took the activation could
  // not be told from one that left it alone.
  HWND other = CreateWindow("STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                            nullptr, nullptr, instance_, nullptr);
  SetActiveWindow(other);

  HWND window = Start();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(UserEvents().empty());

  char caption[64];
  GetWindowText(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Tarvolk");
  char className[64];
  // The class of the screen window's parent shows that the screen window is a child of the main
  // window.
  GetClassName(GetParent(ScreenWindow), className, sizeof className);
  EXPECT_STREQ(className, "Tarvolk");
  GetClassName(ScreenWindow, className, sizeof className);
  EXPECT_STREQ(className, "Tarvolk_Screen");
}

TEST_F(Startup, SystemMenuEndsInASeparatorAndTheAboutItem) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  HMENU menu = GetSystemMenu(window, FALSE);
  const int count = GetMenuItemCount(menu);
  // Keeps count - 2 from becoming a negative position below.
  ASSERT_GE(count, 2);
  EXPECT_NE(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(menu, count - 1), 999u);
  char text[64];
  GetMenuString(menu, count - 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), Cp932("あたしについて(&A)..."));
}

struct OpenAttempt {
  const char* name;
  void (*attempt)(HWND window);
};

// The lambdas capture nothing, so they convert to the plain function pointers that the struct
// holds.
const OpenAttempt kOpenAttempts[] = {
    {"DoubleClick", [](HWND window) { input::DoubleClickWindow(window); }},
    {"Restore", [](HWND window) { input::ChooseSystemMenuItem(window, SC_RESTORE); }},
    {"Maximize", [](HWND window) { input::ChooseSystemMenuItem(window, SC_MAXIMIZE); }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const OpenAttempt& attempt, std::ostream* out) { *out << attempt.name; }

class StartupOpenAttempt : public Startup, public ::testing::WithParamInterface<OpenAttempt> {};

TEST_P(StartupOpenAttempt, ShowsMessage7AndStaysAnIcon) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  GetParam().attempt(window);
  RunPendingMessages();

  EXPECT_TRUE(IsIconic(window));
  ASSERT_EQ(UserEvents().size(), 2u);
  EXPECT_EQ(UserEvents()[0].kind, UserEventKind::Beep);
  EXPECT_EQ(UserEvents()[1].text, StringResource(7));
  EXPECT_EQ(UserEvents()[1].caption, "Tarvolk");
  EXPECT_EQ(UserEvents()[1].style, MB_ICONEXCLAMATION);
  EXPECT_EQ(UserEvents()[1].owner, window);
}

// The case's name becomes the end of the test's name, so names must be unique within the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Attempts, StartupOpenAttempt, ::testing::ValuesIn(kOpenAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

// What an icon cannot do, its system menu grays, and choosing it does nothing at all.
struct GrayedItem {
  const char* name;
  UINT id;
};
void PrintTo(const GrayedItem& item, std::ostream* out) { *out << item.name; }

const GrayedItem kGrayedItems[] = {{"Size", SC_SIZE}, {"Minimize", SC_MINIMIZE}};

class StartupGrayedItem : public Startup, public ::testing::WithParamInterface<GrayedItem> {};

TEST_P(StartupGrayedItem, IsGrayedInTheIconsMenuAndRefused) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  RunPendingMessages();
  const HMENU menu = input::OpenSystemMenu(window);
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(GetMenuState(menu, GetParam().id, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // The counterpart of the grayed items: it would catch a menu that is grayed as a whole.
  const UINT enabledItems[] = {SC_RESTORE, SC_MOVE, SC_MAXIMIZE, SC_CLOSE, 999};
  for (UINT enabled : enabledItems) {
    EXPECT_EQ(GetMenuState(menu, enabled, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << enabled;
  }
  RECT before;
  GetWindowRect(window, &before);
  input::ChooseSystemMenuItem(window, GetParam().id);
  RunPendingMessages();
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(std::make_pair(after.left, after.top), std::make_pair(before.left, before.top));
  EXPECT_TRUE(UserEvents().empty());
}

INSTANTIATE_TEST_SUITE_P(Items, StartupGrayedItem, ::testing::ValuesIn(kGrayedItems),
                         [](const auto& info) { return std::string(info.param.name); });

struct AboutRequest {
  const char* name;
  void (*request)(HWND window);
};

const AboutRequest kAboutRequests[] = {
    {"F1", [](HWND window) {
       // A key press goes to the window with the focus, and the icon does not take it at start, so
       // the test gives it activation and focus first.
       SetActiveWindow(window);
       SetFocus(window);
       input::PressKey(VK_F1);
     }},
    {"SystemMenuItem", [](HWND window) { input::ChooseSystemMenuItem(window, 999); }},
};

void PrintTo(const AboutRequest& request, std::ostream* out) { *out << request.name; }

class StartupAbout : public Startup, public ::testing::WithParamInterface<AboutRequest> {};

TEST_P(StartupAbout, OpensTheAboutBox) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  std::string seenCaption;
  // A modal dialog runs its own loop, and the request does not come back until the dialog closes.
  // The handler must therefore be in place beforehand, read the caption while the window exists
  // and press OK itself.
  SetModalIdleHandler([&](HWND dialog) {
    char caption[64] = "";
    GetWindowText(dialog, caption, sizeof caption);
    seenCaption = caption;
    SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  GetParam().request(window);
  RunPendingMessages();
  // The handler refers to locals of this test, so it is removed before they go out of scope.
  ResetModalIdleHandler();

  EXPECT_EQ(seenCaption, "About Dorvant");
  EXPECT_EQ(qorwin::testing::LiveProcInstances(), 0);
  EXPECT_TRUE(IsIconic(window));
  // A modal dialog disables its owner while it is open; this checks that the owner was enabled
  // again.
  EXPECT_TRUE(IsWindowEnabled(window));
}

INSTANTIATE_TEST_SUITE_P(Requests, StartupAbout, ::testing::ValuesIn(kAboutRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// The About command while About is open, as another program may send it or a queued one may
// arrive: the open dialog is activated and no second one stacks on it, and Esc still closes it.
struct SecondAbout {
  const char* name;
  void (*request)(HWND window);
};
void PrintTo(const SecondAbout& request, std::ostream* out) { *out << request.name; }

// A sent command runs at once, inside the idle handler, while a posted one waits until the
// dialog's own loop dispatches it. The third case repeats the command when the dialog has already
// been activated once.
const SecondAbout kSecondAbouts[] = {
    {"Sent", [](HWND window) { SendMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0); }},
    {"Posted", [](HWND window) { PostMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0); }},
    {"SentTwice",
     [](HWND window) {
       SendMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
       SendMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
     }},
};

class StartupSecondAbout : public Startup, public ::testing::WithParamInterface<SecondAbout> {};

int OpenDialogs() {
  int count = 0;
  for (HWND window : TopLevelWindows()) {
    char className[32] = "";
    GetClassName(window, className, sizeof className);
    // "#32770" is the window class of Windows dialogs. The comparison and the visibility test give
    // one or zero together, so a hidden dialog is not counted.
    count += std::string(className) == "#32770" && IsWindowVisible(window);
  }
  return count;
}

TEST_P(StartupSecondAbout, ActivatesTheOpenDialogInsteadOfStackingAnother) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  RunPendingMessages();
  HWND first = nullptr;
  int idles = 0;
  int mostOpen = 0;
  std::vector<HWND> dialogsSeen;
  // The handler works in steps, one for each time the dialog's loop goes idle: the first makes the
  // second request, the next checks its effect and presses Esc, and a further one means that the
  // dialog stayed open. The dialogs seen are collected as well, since a second dialog that
  // replaced the first would leave the count of open ones at 1.
  SetModalIdleHandler([&](HWND dialog) {
    mostOpen = std::max(mostOpen, OpenDialogs());
    if (std::find(dialogsSeen.begin(), dialogsSeen.end(), dialog) == dialogsSeen.end()) {
      dialogsSeen.push_back(dialog);
    }
    ++idles;
    if (idles == 1) {
      first = dialog;
      // Another window takes the activation meanwhile, so that giving it back shows.
      SetActiveWindow(window);
      GetParam().request(window);
    } else if (idles == 2) {
      EXPECT_EQ(GetActiveWindow(), first);
      EXPECT_TRUE(first != nullptr && IsWindowEnabled(first));
      input::PressKey(VK_ESCAPE);
    } else {
      ADD_FAILURE() << "Esc did not close the dialog on top";
      // Closes the dialog by force after the failure is noted, so that the test ends instead of
      // idling forever.
      EndDialog(dialog, 0);
    }
  });
  // Returns only once the dialog is closed, so all the steps of the handler run inside this call.
  SendMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
  RunPendingMessages();
  ResetModalIdleHandler();

  EXPECT_EQ(mostOpen, 1);
  EXPECT_EQ(dialogsSeen.size(), 1u);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(OpenDialogs(), 0);
  EXPECT_EQ(qorwin::testing::LiveProcInstances(), 0);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(IsWindowEnabled(window));
  // Opened again afterwards, it opens as before.
  int later = 0;
  SetModalIdleHandler([&](HWND dialog) {
    if (++later == 1) {
      input::PressKey(VK_RETURN);
    } else {
      EndDialog(dialog, 0);
    }
  });
  SendMessage(window, WM_SYSCOMMAND, IDM_ABOUT, 0);
  ResetModalIdleHandler();
  // Exactly one idle means that the dialog did open again and that Enter closed it at the first
  // try.
  EXPECT_EQ(later, 1);
}

INSTANTIATE_TEST_SUITE_P(Requests, StartupSecondAbout, ::testing::ValuesIn(kSecondAbouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Startup, CommandNumbersOtherThanCompressAndRestoreGiveZero) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  // 2000 and 2003 lie on either side of 2001 and 2002, the compress and restore commands that the
  // restore test below sends.
  for (WPARAM command : {WPARAM{0}, WPARAM{1}, WPARAM{2000}, WPARAM{2003}}) {
    EXPECT_EQ(SendMessage(window, WM_COMMAND, command, reinterpret_cast<LPARAM>("a.txt b.qz")), 0);
  }
  EXPECT_FALSE(fs::exists(root_ / "c" / "work" / "b.qz"));
  EXPECT_TRUE(UserEvents().empty());
}

TEST_F(Startup, MovingTheIconByTenPixelsMovesWindowXByTen) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  RunPendingMessages();
  // Read after the pending messages have run, so that moves left over from the start are not
  // counted as part of the drag.
  const int16_t before = WindowX;
  input::DragWindow(window, 10, 0);
  RunPendingMessages();
  EXPECT_EQ(WindowX, before + 10);
}

TEST_F(Startup, CloseRequestOfAnotherProgramEndsTheLoopWithZero) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessage(window, WM_SYSCOMMAND, IDM_EXIT, 0), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(ScreenWindow));
  MSG msg;
  // GetMessage gives false when it takes WM_QUIT, whose wParam is the program's exit code.
  ASSERT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 0);
}

TEST_F(Startup, WinMainRunsUntilACloseRequestArrivesAndReturnsZero) {
  // A close request arrives from outside while the loop waits, as the channel delivers it.
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  // The byte is written in advance, so the read end is ready as soon as the loop waits on it, and
  // no second thread is needed.
  ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
  // Declared apart from the assignment because the callback captures it by reference and needs the
  // finished id when it runs.
  EventSourceId source = -1;
  source = AddEventSource(pipeEnds[0], [&] {
    // Nobody reads the byte, so the pipe stays ready; the source is removed first so that it does
    // not fire again.
    RemoveEventSource(source);
    // WinMain creates the window itself and hands out no handle, so the window is looked up by
    // class when the callback runs.
    SendMessage(FindWindow("Tarvolk", nullptr), WM_SYSCOMMAND, IDM_EXIT, 0);
  });
  EXPECT_EQ(WinMain(instance_, nullptr, const_cast<LPSTR>(""), SW_SHOWMAXIMIZED), 0);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  EXPECT_EQ(qorwin::testing::LiveWindows(), 0);
}

TEST_F(Startup, CloseRequestDuringARestoreLosesNoQuitAndLeavesNoFileOpen) {
  HWND window = Start();
  ASSERT_NE(window, nullptr);
  std::string data;
  // The growing numbers make every line different. About 24,000 lines are needed, so the largest
  // product is near 193 million and stays within an int.
  for (int i = 0; data.size() < 400000; ++i) data += "piece " + std::to_string(i * 7919) + "\r\n";
  {
    std::FILE* file = std::fopen((root_ / "c" / "work" / "big.txt").c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
  }
  // Compresses before the event source exists, so the close request can only arrive during the
  // restore.
  ASSERT_GT(SendMessage(window, WM_COMMAND, 2001, reinterpret_cast<LPARAM>("big.txt big.qz")), 0);

  // The close request arrives from outside while the restore lets messages through.
  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  ASSERT_EQ(write(pipeEnds[1], "x", 1), 1);
  EventSourceId source = -1;
  source = AddEventSource(pipeEnds[0], [&] {
    RemoveEventSource(source);
    SendMessage(window, WM_SYSCOMMAND, IDM_EXIT, 0);
  });
  // The main window is destroyed while this call is still running in its window procedure, so the
  // restore has to finish without it.
  const LRESULT restored =
      SendMessage(window, WM_COMMAND, 2002, reinterpret_cast<LPARAM>("big.qz big.out"));
  close(pipeEnds[0]);
  close(pipeEnds[1]);

  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(qorwin::testing::OpenFileHandles(), 0);
  EXPECT_EQ(qorwin::testing::LiveGlobalBlocks(), 0);
  // The restore ran to its end (its files reopened after the slots were closed) or ended with
  // its own message; either way the loop still gets its quit.
  if (restored >= 0) {
    // A restore that succeeds returns the number of bytes written, here the full size of the
    // source text.
    EXPECT_EQ(restored, static_cast<LRESULT>(data.size()));
  } else {
    EXPECT_FALSE(UserEvents().empty());
  }
  MSG msg;
  // Fails if the restore's own message handling took the quit and did not put it back.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 0);
}

TEST_F(Startup, SecondInstanceRegistersNothingAndOpensItsOwnIcon) {
  HWND first = Start();
  ASSERT_NE(first, nullptr);
  const HINSTANCE firstInstance = instance_;
  // Program-wide state is one set per process: the second instance's drawing objects take the
  // first one's place, so the first one's go now.
  DeleteDrawingObjects();
  HINSTANCE second = CreateProgramInstance(ProgramResources());
  HACCEL secondAccelerators = nullptr;
  // A second registration would be refused and shown as message 4.
  HWND window = InitInstance(second, firstInstance, "", &secondAccelerators);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window, first);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_TRUE(UserEvents().empty());
}

TEST_F(Startup, ScreenWindowThatCannotBeMadeEndsWithMessage30And9996) {
  // Only the main class exists (as if a previous instance had left out the screen class).
  WNDCLASS mainClass{};
  mainClass.style = CS_HREDRAW | CS_VREDRAW;
  mainClass.lpfnWndProc = WNDPROC;
  mainClass.hInstance = instance_;
  mainClass.lpszClassName = kShortName;
  ASSERT_NE(RegisterClass(&mainClass), 0);

  // Passing the instance as its own previous one skips the registration, so the screen class stays
  // unknown and creating the screen window fails.
  EXPECT_EQ(InitInstance(instance_, instance_, "", &AcceleratorTable), nullptr);
  EXPECT_TRUE(AbnormalEnd);
  ASSERT_EQ(UserEvents().size(), 2u);
  EXPECT_EQ(UserEvents()[1].style, MB_ICONHAND);
  EXPECT_NE(UserEvents()[1].text.find("9996"), std::string::npos);
  EXPECT_EQ(UserEvents()[1].owner, MainWindow);
}

}  // namespace
}  // namespace tarvolk
