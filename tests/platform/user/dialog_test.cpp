// Dialogs from templates: the text form, the modal run with Enter, Esc and Close, items and
// dialog units, WM_INITDIALOG and focus, WM_CTLCOLOR, subclassing, and modality.
#include <cstring>

#include "platform/kernel/resources.h"
#include "platform/user/resource_formats.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

// ---------------------------------------------------------------------------------------------
// The text form

TEST(DialogTemplateText, ReadsTheWholeTemplate) {
  // The input mixes LF and CRLF line ends, opens with a # comment and escapes quotes inside the
  // caption, so one parse covers all of these. The BUTTON item is split over two C++ literals but
  // is one line of the template: the newline comes only after WS_TABSTOP.
  const char* text =
      "# a dialog\n"
      "DIALOG 18 28 192 136\r\n"
      "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
      "CAPTION \"About \\\"it\\\"\"\n"
      "ITEM QorCustom -1 8 8 176 52 \"\" WS_CHILD WS_VISIBLE 1\n"
      "ITEM STATIC 999 36 24 120 8 \"Tarvolk version 2.01\" WS_CHILD WS_VISIBLE SS_CENTER\n"
      "ITEM BUTTON 1 144 112 40 16 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP "
      "WS_TABSTOP\n"
      "ITEM QorCustom -1 0 100 192 1 \"\" WS_CHILD WS_VISIBLE 0x0B\n";
  DialogTemplate dialog;
  std::string error;
  ASSERT_TRUE(ParseDialogTemplate(text, &dialog, &error)) << error;
  EXPECT_EQ(dialog.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  EXPECT_EQ(dialog.x, 18);
  EXPECT_EQ(dialog.y, 28);
  EXPECT_EQ(dialog.width, 192);
  EXPECT_EQ(dialog.height, 136);
  EXPECT_EQ(dialog.caption, "About \"it\"");
  ASSERT_EQ(dialog.items.size(), 4u);
  EXPECT_EQ(dialog.items[0].className, "QorCustom");
  // The text gives the id as -1, and the parser keeps it as its unsigned 16-bit value, 65535.
  // GetDlgItem is later asked for -1 and finds the same item.
  EXPECT_EQ(dialog.items[0].id, 65535);
  // A bare number may stand among the style names and is OR-ed into the same word. Here the 1 ends
  // up in the low byte, which a control class reads as its own kind.
  EXPECT_EQ(dialog.items[0].style, WS_CHILD | WS_VISIBLE | 1);
  EXPECT_EQ(dialog.items[1].id, 999);
  EXPECT_EQ(dialog.items[1].text, "Tarvolk version 2.01");
  EXPECT_EQ(dialog.items[1].style & 0xFF, SS_CENTER);
  EXPECT_EQ(dialog.items[2].style,
            WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP);
  EXPECT_EQ(dialog.items[2].x, 144);
  EXPECT_EQ(dialog.items[2].height, 16);
  // Numbers in the style list may be hexadecimal: 0x0B is 11 in the low byte.
  EXPECT_EQ(dialog.items[3].style & 0xFF, 11u);
}

// One refused template. The name becomes part of the test's name, so it has to be made of letters
// and digits.
struct BadTemplateCase {
  const char* name;
  const char* text;
  // A piece of the message rather than the whole, so that the wording can change as long as the
  // line, the word or the rule is still named.
  const char* errorPart;
};

const BadTemplateCase kBadTemplates[] = {
    {"Empty", "", "no DIALOG"},
    {"ItemBeforeDialog", "ITEM STATIC 1 0 0 1 1 \"\"\nDIALOG 0 0 1 1\n", "line 1"},
    {"DialogTwice", "DIALOG 0 0 1 1\nDIALOG 0 0 1 1\n", "twice"},
    {"DialogLacksSize", "DIALOG 0 0 1\n", "position and a size"},
    {"NegativeSize", "DIALOG 0 0 -1 1\n", "size"},
    {"UnknownStyle", "DIALOG 0 0 1 1\nSTYLE WS_SHINY\n", "WS_SHINY"},
    {"CaptionNotQuoted", "DIALOG 0 0 1 1\nCAPTION About\n", "quoted"},
    {"ItemLacksText", "DIALOG 0 0 1 1\nITEM STATIC 1 0 0 1 1 WS_CHILD\n", "line 2"},
    {"IdBelowMinusOne", "DIALOG 0 0 1 1\nITEM STATIC -2 0 0 1 1 \"\"\n", "-1 to 65535"},
    {"PositionTooLarge", "DIALOG 0 0 1 1\nITEM STATIC 1 40000 0 1 1 \"\"\n", "position"},
    {"UnknownKeyword", "DIALOG 0 0 1 1\nMENU X\n", "MENU"},
    {"BadEscape", "DIALOG 0 0 1 1\nCAPTION \"a\\x\"\n", "escape"},
};

class BadDialogTemplate : public ::testing::TestWithParam<BadTemplateCase> {};

TEST_P(BadDialogTemplate, IsRefusedWithItsLine) {
  DialogTemplate dialog;
  // A leftover value from before the call. The checks below then show that a failed parse empties
  // the caller's template instead of leaving old or half-read contents in it.
  dialog.caption = "old";
  std::string error;
  EXPECT_FALSE(ParseDialogTemplate(GetParam().text, &dialog, &error));
  EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << error;
  EXPECT_TRUE(dialog.caption.empty());
  EXPECT_TRUE(dialog.items.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDialogTemplate, ::testing::ValuesIn(kBadTemplates),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Running dialogs

constexpr char kTemplate[] =
    "DIALOG 10 10 100 60\n"
    "STYLE WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME\n"
    "CAPTION \"Test dialog\"\n"
    "ITEM TestPanel -1 4 4 92 30 \"\" WS_CHILD WS_VISIBLE 1\n"
    "ITEM STATIC 100 8 8 40 8 \"Label\" WS_CHILD WS_VISIBLE SS_LEFT\n"
    "ITEM BUTTON 1 8 40 40 14 \"OK\" WS_CHILD WS_VISIBLE BS_DEFPUSHBUTTON WS_GROUP WS_TABSTOP\n"
    "ITEM BUTTON 2 52 40 40 14 \"Cancel\" WS_CHILD WS_VISIBLE WS_TABSTOP\n";
// The text is well formed, but no window class of this name is registered, so the failure comes
// when the item's window is to be created and not in the parser.
constexpr char kUnknownClass[] =
    "DIALOG 0 0 50 50\nITEM NoSuchClass 1 0 0 10 10 \"\" WS_CHILD WS_VISIBLE\n";

// The sizes leave out the literals' closing zero byte, so the resource data is the text alone and
// has no terminator within its length.
const ResourceEntry kResources[] = {
    {"DIALOG", "DLG_TEST", reinterpret_cast<const unsigned char*>(kTemplate),
     sizeof kTemplate - 1},
    {"DIALOG", "DLG_UNKNOWN", reinterpret_cast<const unsigned char*>(kUnknownClass),
     sizeof kUnknownClass - 1},
};

// The dialog procedure of the tests: writes down what it sees (as "Dialog" in the journal's
// window field: the dialog's own handle) and ends on IDOK and IDCANCEL.
struct DialogRun {
  // Messages in the order they arrived. Entries are added before the procedure acts on them, so
  // WM_INITDIALOG is already in the list when onInit runs.
  std::vector<Seen> seen;
  // What WM_INITDIALOG returns. TRUE lets the dialog give the focus to its first tab stop; FALSE
  // says that the procedure has set the focus itself.
  LRESULT initAnswer = TRUE;
  HBRUSH dialogBrush = nullptr;
  // Runs inside WM_INITDIALOG, before the answer is returned. When empty it is skipped.
  std::function<void(HWND)> onInit;
  bool endOnCancel = true;
  // When false, IDOK is recorded but does not end the dialog, so the run goes on until something
  // else answers it.
  bool endOnOk = true;
};

// A dialog procedure is a plain function with no place for a test's own data, so its settings and
// its record live in one static object. SetUp replaces it with a fresh one, and a test that runs
// two dialogs in a row does the same between them.
DialogRun& TheRun() {
  static DialogRun run;
  return run;
}

LRESULT TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  TheRun().seen.push_back(Seen{dialog, message, wParam, lParam});
  switch (message) {
    case WM_INITDIALOG:
      if (TheRun().onInit) TheRun().onInit(dialog);
      return TheRun().initAnswer;
    case WM_COMMAND:
      // The command's id is also the dialog's result: EndDialog(dialog, IDOK) makes DialogBox
      // return IDOK. Commands with another wParam, and those switched off in DialogRun, get FALSE,
      // which leaves the message to the default handling.
      if ((wParam == IDOK && TheRun().endOnOk) || (wParam == IDCANCEL && TheRun().endOnCancel)) {
        EndDialog(dialog, wParam);
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLOR:
      // The high word of lParam holds the kind of thing being painted and the low word the
      // control. Returning FALSE leaves the colours to the default handling.
      if (HIWORD(static_cast<DWORD>(lParam)) == CTLCOLOR_DLG && TheRun().dialogBrush != nullptr) {
        return reinterpret_cast<LRESULT>(TheRun().dialogBrush);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// A decoration control like the suite's panels: the mouse passes through it.
LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{window, message, wParam, lParam});
  // The low byte of the style decides: the template's panel has style 1 there and lets the mouse
  // through, while a panel with 0 would be hit like an ordinary window. The message is recorded
  // before this choice, so hit tests are in the journal either way.
  if (message == WM_NCHITTEST && (GetWindowLong(window, GWL_STYLE) & 0xFF) != 0) {
    return HTTRANSPARENT;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // The record is static and outlives a test, so it is cleared before anything can write to it.
    TheRun() = DialogRun{};
    instance_ = CreateProgramInstance(kResources);
    WNDCLASS wndClass{};
    // The template has a TestPanel item, so the class must be registered before a dialog is run;
    // without it the dialog could not be created.
    wndClass.lpfnWndProc = PanelProc;
    wndClass.lpszClassName = "TestPanel";
    ASSERT_NE(RegisterClass(&wndClass), 0);
    owner_ = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300);
  }

  // Runs DLG_TEST over the owner and calls onIdle with a count starting at 1 whenever the modal
  // loop has nothing left to do. DialogBox returns only after the dialog has ended, so the handler
  // can use the local count and the callback by reference. Tests that must look at the dialog
  // while it is up do so in onIdle and then either end it or feed it input.
  int RunDialog(std::function<void(HWND dialog, int idle)> onIdle) {
    int idle = 0;
    SetModalIdleHandler([&](HWND dialog) {
      ++idle;
      // Keeps a test from hanging when its input is not answered: calls 1 to 5 go to the test, and
      // the sixth ends the dialog with -7. No test expects that value, so a lost key shows up as a
      // wrong result.
      if (idle > 5) {
        EndDialog(dialog, -7);  // nothing answered it: end the test's dialog
        return;
      }
      onIdle(dialog, idle);
    });
    return DialogBox(instance_, "DLG_TEST", owner_, TestDialogProc);
  }

  HINSTANCE instance_ = nullptr;
  HWND owner_ = nullptr;
};

struct AnswerCase {
  const char* name;
  std::function<void(HWND dialog)> act;
  int result;
};

// The dialog opens with the focus on OK, its first tab stop and default button. Enter and Space
// therefore give IDOK, while Tab moves on to Cancel and a following Enter presses that button
// instead of the default one. Esc and the ways of closing the window all arrive as IDCANCEL,
// although the template's Cancel button is not pressed by the mouse.
const AnswerCase kAnswerCases[] = {
    {"Enter", [](HWND) { input::PressKey(VK_RETURN); }, IDOK},
    {"Escape", [](HWND) { input::PressKey(VK_ESCAPE); }, IDCANCEL},
    {"SystemMenuClose", [](HWND d) { input::ChooseSystemMenuItem(d, SC_CLOSE); }, IDCANCEL},
    {"AltF4", [](HWND) { input::PressKey(VK_F4, input::Modifiers::Alt); }, IDCANCEL},
    {"WmClose", [](HWND d) { PostMessage(d, WM_CLOSE, 0, 0); }, IDCANCEL},
    {"ClickOnOk",
     [](HWND d) {
       // Window rectangles are in screen coordinates, as is the click. Three pixels in from the
       // corner is a point inside the button, past its edge.
       RECT button;
       GetWindowRect(GetDlgItem(d, IDOK), &button);
       input::Click(POINT{static_cast<int16_t>(button.left + 3),
                          static_cast<int16_t>(button.top + 3)});
     },
     IDOK},
    {"TabThenEnter",
     [](HWND) {
       input::PressKey(VK_TAB);
       input::PressKey(VK_RETURN);
     },
     IDCANCEL},
    {"SpaceOnTheFocusedButton", [](HWND) { input::PressKey(VK_SPACE); }, IDOK},
};

class DialogAnswers : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DialogAnswers, EndTheDialog) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(RunDialog([&](HWND dialog, int idle) {
              // The input is given once. Later idle calls do nothing, so a dialog that ignores it
              // reaches the limit in RunDialog.
              if (idle == 1) c.act(dialog);
            }),
            c.result);
  EXPECT_EQ(testing::LiveWindows(), 1);  // only the owner is left
  // The dialog disabled its owner while it ran. Ending it has to enable the owner again and make
  // it the active window.
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetActiveWindow(), owner_);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogAnswers, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, WithoutAUserTheDefaultPolicyPressesEnterThenEsc) {
  // With no handler set, the platform's own policy answers the idle dialog. The first run ends at
  // its Enter. In the second, IDOK is ignored, so the dialog stays up until the policy goes on to
  // Esc.
  ResetModalIdleHandler();
  EXPECT_EQ(DialogBox(instance_, "DLG_TEST", owner_, TestDialogProc), IDOK);
  TheRun() = DialogRun{};
  TheRun().endOnOk = false;
  EXPECT_EQ(DialogBox(instance_, "DLG_TEST", owner_, TestDialogProc), IDCANCEL);
}

TEST_F(DialogTest, InitDialogGetsTheParameterAndTrueFocusesTheFirstTabStop) {
  HWND focusAtIdle = nullptr;
  HWND okButton = nullptr;
  int idle = 0;
  SetModalIdleHandler([&](HWND dialog) {
    // A second idle call would mean that the first EndDialog did not take effect; it ends the
    // dialog with 0, which then fails the check for 5.
    if (++idle > 1) return EndDialog(dialog, 0);
    focusAtIdle = GetFocus();
    okButton = GetDlgItem(dialog, IDOK);
    // The owner's state can only be seen from in here, since it is enabled again by the time
    // DialogBoxParam returns.
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EndDialog(dialog, 5);
  });
  // The last argument reaches the procedure as the lParam of WM_INITDIALOG, and the value given to
  // EndDialog comes back as the result.
  EXPECT_EQ(DialogBoxParam(instance_, "DLG_TEST", owner_, TestDialogProc, 1234), 5);
  EXPECT_EQ(focusAtIdle, okButton);
  bool sawInit = false;
  for (const Seen& seen : TheRun().seen) {
    if (seen.message != WM_INITDIALOG) continue;
    sawInit = true;
    EXPECT_EQ(seen.lParam, 1234);
  }
  // Without this the loop above would pass even if WM_INITDIALOG had never been sent.
  EXPECT_TRUE(sawInit);
}

TEST_F(DialogTest, InitDialogFalseLeavesTheFocusToTheProcedure) {
  TheRun().initAnswer = FALSE;
  // Cancel is not the first tab stop. If the dialog set the focus itself despite the FALSE, it
  // would be on OK and the comparison below would fail.
  TheRun().onInit = [](HWND dialog) { SetFocus(GetDlgItem(dialog, IDCANCEL)); };
  HWND focusAtIdle = nullptr;
  HWND cancelButton = nullptr;
  RunDialog([&](HWND dialog, int) {
    focusAtIdle = GetFocus();
    cancelButton = GetDlgItem(dialog, IDCANCEL);
    EndDialog(dialog, 0);
  });
  EXPECT_EQ(focusAtIdle, cancelButton);
}

TEST_F(DialogTest, ItemsArePlacedInDialogUnits) {
  RunDialog([&](HWND dialog, int) {
    RECT client;
    GetClientRect(dialog, &client);
    // One dialog unit is two pixels both ways here, and the template's size is that of the client
    // area: 100 by 60 units give 200 by 120 pixels. The label at 8, 8 with size 40 by 8
    // accordingly lies at 16, 16 and measures 80 by 16.
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
    HWND label = GetDlgItem(dialog, 100);
    ASSERT_NE(label, nullptr);
    RECT rect;
    GetWindowRect(label, &rect);
    POINT corner{rect.left, rect.top};
    // The label's rectangle is in screen coordinates, so its corner is brought into the dialog's
    // client area before it is compared with the template.
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(corner.x, 16);
    EXPECT_EQ(corner.y, 16);
    EXPECT_EQ(rect.right - rect.left, 80);
    EXPECT_EQ(rect.bottom - rect.top, 16);
    // The dialog's place is the owner's client area's corner plus the template's place.
    RECT ownerClient;
    GetClientRect(owner_, &ownerClient);
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    POINT dialogClient{0, 0};
    ClientToScreen(dialog, &dialogClient);
    RECT frame;
    GetWindowRect(dialog, &frame);
    // The template's 10, 10 is 20 pixels each way. It places the outer frame of the dialog, while
    // the size above is that of the client area.
    EXPECT_EQ(frame.left, origin.x + 20);
    EXPECT_EQ(frame.top, origin.y + 20);
    char text[16];
    // The result counts the characters copied without the closing zero: 5 for "Label".
    EXPECT_EQ(GetDlgItemText(dialog, 100, text, sizeof text), 5u);
    EXPECT_STREQ(text, "Label");
    SetDlgItemText(dialog, 100, "Changed");
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "Changed");
    // The decoration panel: id -1, its style's low byte kept.
    HWND panel = GetDlgItem(dialog, -1);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetDlgCtrlID(panel), 65535);
    EXPECT_EQ(GetWindowLong(panel, GWL_STYLE) & 0xFF, 1);
    EndDialog(dialog, 0);
  });
}

TEST_F(DialogTest, ADialogOfAnIconStaysOnTheScreen) {
  // The owner becomes an icon before the dialog is made, so the dialog's place is worked out from
  // the icon and not from the open window.
  ShowWindow(owner_, SW_SHOWMINNOACTIVE);
  RunDialog([&](HWND dialog, int) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    EXPECT_GE(frame.left, 0);
    EXPECT_GE(frame.top, 0);
    // Right and bottom lie one past the last pixel, so being equal to the screen's size still
    // means fully visible.
    EXPECT_LE(frame.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(frame.bottom, GetSystemMetrics(SM_CYSCREEN));
    EndDialog(dialog, 0);
  });
}

// A modal window opened while a dialog runs (a command from another program handled inside
// its loop) and closed again leaves the dialog on top as it was: active, with the focus, and
// Enter and Esc working in it.
struct NestedCase {
  const char* name;
  std::function<void(HINSTANCE, HWND owner, HWND outer)> openInner;  // returns once it ends
  // Pressed once the inner window is gone; it has to reach the outer dialog and end it with
  // outerResult.
  UINT outerKey;
  int outerResult;
};
// GoogleTest finds this overload by its name and prints the case by it instead of dumping the
// struct's bytes.
void PrintTo(const NestedCase& c, std::ostream* out) { *out << c.name; }

// The cases vary the owner and the kind of the inner window. With the same owner, the inner window
// opens over one that the outer dialog has already disabled; with the dialog as owner, it is the
// dialog itself that must become usable again. MessageBox is tried both ways too, as it also runs
// a modal loop.
const NestedCase kNestedCases[] = {
    {"DialogOfTheSameOwnerThenEscape",
     [](HINSTANCE instance, HWND owner, HWND) {
       DialogBox(instance, "DLG_TEST", owner, TestDialogProc);
     },
     VK_ESCAPE, IDCANCEL},
    {"DialogOfTheSameOwnerThenEnter",
     [](HINSTANCE instance, HWND owner, HWND) {
       DialogBox(instance, "DLG_TEST", owner, TestDialogProc);
     },
     VK_RETURN, IDOK},
    {"DialogOwnedByTheDialogThenEscape",
     [](HINSTANCE instance, HWND, HWND outer) {
       DialogBox(instance, "DLG_TEST", outer, TestDialogProc);
     },
     VK_ESCAPE, IDCANCEL},
    {"MessageBoxOfTheSameOwnerThenEscape",
     [](HINSTANCE, HWND owner, HWND) { MessageBox(owner, "nested", "Box", MB_ICONEXCLAMATION); },
     VK_ESCAPE, IDCANCEL},
    {"MessageBoxOfTheDialogThenEnter",
     [](HINSTANCE, HWND, HWND outer) { MessageBox(outer, "nested", "Box", MB_ICONHAND); },
     VK_RETURN, IDOK},
};

class NestedModal : public DialogTest, public ::testing::WithParamInterface<NestedCase> {};

TEST_P(NestedModal, LeavesTheDialogOnTopWorking) {
  const NestedCase& c = GetParam();
  HWND outer = nullptr;
  HWND inner = nullptr;
  HWND activeAfter = nullptr;
  HWND focusAfter = nullptr;  // the parent of the focus window
  int idles = 0;
  // This handler serves both loops and is re-entered. Its first call comes from the outer dialog
  // and opens the inner window, whose own loop calls the handler again while that first call is
  // still waiting in openInner. The nested call presses Esc, the inner window ends, and the first
  // call goes on to sample the focus and press the outer key.
  SetModalIdleHandler([&](HWND modal) {
    // The limit counts the calls from both loops together, and the window ended is the one whose
    // loop is calling.
    if (++idles > 8) {
      ADD_FAILURE() << "a key went astray";
      EndDialog(modal, -7);
      return;
    }
    if (outer == nullptr) {
      // Must be set before openInner. Otherwise the nested call would take the inner window for
      // the outer one and open yet another.
      outer = modal;
      c.openInner(instance_, owner_, outer);
      activeAfter = GetActiveWindow();
      // The focus belongs to a control, so its parent is compared with the dialog. Which of the
      // controls has it is left open.
      focusAfter = GetParent(GetFocus());
      input::PressKey(c.outerKey);
    } else if (modal != outer) {
      inner = modal;
      EXPECT_FALSE(IsWindowEnabled(owner_));
      input::PressKey(VK_ESCAPE);
    }
  });
  EXPECT_EQ(DialogBox(instance_, "DLG_TEST", owner_, TestDialogProc), c.outerResult);
  ResetModalIdleHandler();
  // Proves that a second modal window really ran; without it a nested call that failed at once
  // could go unnoticed.
  EXPECT_NE(inner, nullptr);
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_EQ(activeAfter, outer);
  EXPECT_EQ(focusAfter, outer) << "the focus is on one of the dialog's items";
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(GetActiveWindow(), owner_);
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedModal, ::testing::ValuesIn(kNestedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog whose template's place would cross an edge of the screen is moved in just so far.
struct EdgeCase {
  const char* name;
  int ownerX, ownerY;  // the owner's place; the template puts the dialog 20 pixels into it
};
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

// The owner is pushed past one edge or two at once, since both directions have to be corrected
// independently. At -300 the wanted left edge is still below zero after the 20 pixels are added,
// so the dialog belongs at 0.
const EdgeCase kEdgeCases[] = {
    {"Inside", 40, 40},          {"RightEdge", 560, 40},      {"BottomEdge", 40, 420},
    {"LeftEdge", -300, 40},      {"TopEdge", 40, -250},       {"BottomRightCorner", 600, 460},
    {"TopLeftCorner", -400, -400},
};

class DialogAtTheEdge : public DialogTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DialogAtTheEdge, IsMovedOntoTheScreen) {
  const EdgeCase& c = GetParam();
  // The owner is moved before the dialog is run, because the place is taken from the owner when
  // the dialog is created.
  MoveWindow(owner_, c.ownerX, c.ownerY, 400, 300, TRUE);
  RunDialog([&](HWND dialog, int) {
    POINT origin{0, 0};
    ClientToScreen(owner_, &origin);
    RECT frame;
    GetWindowRect(dialog, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The largest left edge that keeps the frame visible is the screen's width less its own. With
    // a frame 210 wide on a screen of 640, a wanted 580 becomes 430, while a wanted 64 stays. The
    // clamp needs a frame no larger than the screen.
    EXPECT_EQ(frame.left, std::clamp(origin.x + 20, 0, screenWidth - width));
    EXPECT_EQ(frame.top, std::clamp(origin.y + 20, 0, screenHeight - height));
    EndDialog(dialog, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogAtTheEdge, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A dialog of an icon that would cover the icon or its title goes beside them.
struct IconCornerCase {
  const char* name;
  // Only x is tested for -1, so a case that names a place needs an x of 0 or more.
  int x, y;  // where the icon is moved; -1: the platform's own place
};
void PrintTo(const IconCornerCase& c, std::ostream* out) { *out << c.name; }

const IconCornerCase kIconCorners[] = {
    {"PlatformsPlace", -1, -1}, {"TopLeft", 0, 0},          {"TopRight", 608, 0},
    {"BottomLeft", 0, 428},     {"BottomRight", 608, 428},  {"Middle", 300, 220},
};

class DialogOfAnIcon : public DialogTest, public ::testing::WithParamInterface<IconCornerCase> {};

TEST_P(DialogOfAnIcon, StaysClearOfTheIconAndItsTitle) {
  const IconCornerCase& c = GetParam();
  // Minimizing comes first: from then on the window's rectangle is the icon's, and MoveWindow
  // moves the icon.
  ShowWindow(owner_, SW_SHOWMINNOACTIVE);
  if (c.x >= 0) MoveWindow(owner_, c.x, c.y, 32, 32, TRUE);
  RECT icon;
  GetWindowRect(owner_, &icon);
  const RECT title = IconTitleRect(owner_);
  // The title is drawn outside the window's rectangle and reaches beyond the icon's sides. These
  // two checks make sure that it does, so that keeping clear of the title asks for more than
  // keeping clear of the icon.
  ASSERT_GT(title.right - title.left, icon.right - icon.left) << "the title \"Main\" is wider";
  ASSERT_EQ(title.top, icon.bottom + kIconTitleGap);
  RunDialog([&](HWND dialog, int) {
    RECT frame;
    GetWindowRect(dialog, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    EXPECT_GE(frame.left, 0);
    EXPECT_GE(frame.top, 0);
    EXPECT_LE(frame.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(frame.bottom, GetSystemMetrics(SM_CYSCREEN));
    // Rectangles that merely touch do not overlap, because right and bottom are exclusive: a frame
    // whose left equals the icon's right is clear of it.
    const auto overlaps = [&](const RECT& r) {
      return frame.left < r.right && r.left < frame.right && frame.top < r.bottom &&
             r.top < frame.bottom;
    };
    EXPECT_FALSE(overlaps(icon));
    EXPECT_FALSE(overlaps(title));
    // Where the template's place (moved onto the screen) was clear, the dialog is there; else
    // it touches the icon and its title on one side.
    const int x = std::clamp(icon.left + 20, 0, GetSystemMetrics(SM_CXSCREEN) - width);
    const int y = std::clamp(icon.top + 20, 0, GetSystemMetrics(SM_CYSCREEN) - height);
    const RECT wanted{static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
    const auto wantedOverlaps = [&](const RECT& r) {
      return wanted.left < r.right && r.left < wanted.right && wanted.top < r.bottom &&
             r.top < wanted.bottom;
    };
    // The expected place is worked out separately from the dialog's real frame. If it is clear of
    // both rectangles the dialog must be exactly there, so a dialog moved aside without need fails
    // as well.
    if (!wantedOverlaps(icon) && !wantedOverlaps(title)) {
      EXPECT_EQ(frame.left, x);
      EXPECT_EQ(frame.top, y);
    } else {
      // The icon and its title count as one area. The title lies below the icon, so the area runs
      // from icon.top to title.bottom and is as wide as the wider of the two.
      const int areaLeft = std::min(icon.left, title.left);
      const int areaRight = std::max(icon.right, title.right);
      EXPECT_TRUE(frame.left == areaRight || frame.right == areaLeft || frame.bottom == icon.top ||
                  frame.top == title.bottom)
          << frame.left << ", " << frame.top;
    }
    EndDialog(dialog, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogOfAnIcon, ::testing::ValuesIn(kIconCorners),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, ADialogThatCannotClearTheIconStaysOnTheScreen) {
  // A screen too small for the dialog beside the icon in any direction.
  SetScreenSize(220, 160);
  // The client area alone is 200 by 120, so a screen of 220 by 160 leaves fewer than 20 columns
  // and 40 rows beside the framed dialog. The 32-pixel icon with its title fits into neither.
  ShowWindow(owner_, SW_SHOWMINNOACTIVE);
  RunDialog([&](HWND dialog, int) {
    // Where the screen put it: against its right and bottom edges, over the icon.
    RECT frame;
    GetWindowRect(dialog, &frame);
    // Staying on the screen wins over staying clear of the icon.
    EXPECT_EQ(frame.right, 220);
    EXPECT_EQ(frame.bottom, 160);
    EndDialog(dialog, 0);
  });
}

TEST_F(DialogTest, ControlsAskTheirParentForColours) {
  std::vector<std::pair<WORD, WORD>> asked;  // (kind, control)
  HWND dialogHandle = nullptr;
  RunDialog([&](HWND dialog, int) {
    // The handle is kept as a plain value to compare with later; the window is gone when the
    // record is read.
    dialogHandle = dialog;
    EndDialog(dialog, 0);
  });
  for (const Seen& seen : TheRun().seen) {
    if (seen.message == WM_CTLCOLOR) {
      asked.emplace_back(HIWORD(static_cast<DWORD>(seen.lParam)),
                         LOWORD(static_cast<DWORD>(seen.lParam)));
    }
  }
  auto askedFor = [&](WORD kind) {
    return std::count_if(asked.begin(), asked.end(), [&](auto& a) { return a.first == kind; });
  };
  // These are lower bounds, since a repaint may ask again. The two for buttons stand for OK and
  // Cancel.
  EXPECT_GE(askedFor(CTLCOLOR_DLG), 1);
  EXPECT_GE(askedFor(CTLCOLOR_STATIC), 1);
  EXPECT_GE(askedFor(CTLCOLOR_BTN), 2);
  for (const auto& [kind, control] : asked) {
    if (kind == CTLCOLOR_DLG) {
      // The message carries just the low 16 bits of the handle, so the handle is cut down in the
      // same way. For this kind the control named is the dialog itself.
      EXPECT_EQ(control, static_cast<WORD>(reinterpret_cast<uintptr_t>(dialogHandle)));
    }
  }
}

TEST_F(DialogTest, ClicksOnATransparentPanelReachTheDialogBeneath) {
  RunDialog([&](HWND dialog, int idle) {
    if (idle == 1) {
      // The panel covers the pixels 8 to 192 across and 8 to 68 down, and the label ends at 32
      // down, so the click hits the panel and nothing else on it.
      POINT inside{60, 50};  // in the panel, beside the label
      ClientToScreen(dialog, &inside);
      // Cleared after the dialog is up, so the count below holds nothing but what followed the
      // click.
      Journal().clear();
      input::Click(inside);
      return;
    }
    EndDialog(dialog, 0);
  });
  int dialogClicks = 0;
  // The comparison adds 1 or 0. The dialog procedure must get the press once, and the journal that
  // PanelProc writes to must have none.
  for (const Seen& seen : TheRun().seen) dialogClicks += seen.message == WM_LBUTTONDOWN;
  EXPECT_EQ(dialogClicks, 1);
  EXPECT_EQ(std::count_if(Journal().begin(), Journal().end(),
                          [](const Seen& s) { return s.message == WM_LBUTTONDOWN; }),
            0);
}

TEST_F(DialogTest, MissingOrBrokenTemplatesGiveMinusOne) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBox(instance_, "DLG_NONE", owner_, TestDialogProc), -1);
  // The dialog's window may already exist when an item's class turns out to be unknown. The checks
  // below require that nothing of it is left and that the owner can still be used.
  EXPECT_EQ(DialogBox(instance_, "DLG_UNKNOWN", owner_, TestDialogProc), -1);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("NoSuchClass"), std::string::npos) << log;
  EXPECT_EQ(testing::LiveWindows(), 1);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

// ---------------------------------------------------------------------------------------------
// Subclassing the dialog window

struct Subclass {
  // The procedure that was in place before, to which each message is passed on.
  WindowProc old = nullptr;
  std::vector<UINT> seen;
  bool installed = false;
};

Subclass& TheSubclass() {
  static Subclass subclass;
  return subclass;
}

LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the message is passed on, so that nested messages sent during the call come
  // after it, in the same order as in the dialog procedure's record.
  TheSubclass().seen.push_back(message);
  const LRESULT result = CallWindowProc(TheSubclass().old, window, message, wParam, lParam);
  // The old procedure still runs for WM_PAINT; its result is replaced by 0.
  return message == WM_PAINT ? 0 : result;
}

TEST_F(DialogTest, ASubclassSeesEveryMessageOnceBeforeTheDialog) {
  TheSubclass() = Subclass{};
  size_t installedAt = 0;
  TheRun().onInit = [&](HWND dialog) {
    const auto procedure = MakeProcInstance(&SubclassProc, instance_);
    // The old procedure has to be read before the new one is set. Afterwards this would return the
    // subclass, which would then call itself without end.
    TheSubclass().old = reinterpret_cast<WindowProc>(GetWindowLong(dialog, GWL_WNDPROC));
    ASSERT_NE(TheSubclass().old, nullptr);
    SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    // WM_INITDIALOG is already in the record at this point, so this is the index of the first
    // message that can pass through the subclass.
    installedAt = TheRun().seen.size();
  };
  EXPECT_EQ(RunDialog([](HWND dialog, int idle) {
              if (idle == 1) {
                // Together these bring about the messages looked for at the end: the invalidated
                // area leads to WM_ERASEBKGND and WM_PAINT, WM_SIZE is sent directly, and Esc
                // leads to WM_COMMAND and then WM_DESTROY.
                InvalidateRect(dialog, nullptr, TRUE);
                SendMessage(dialog, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 120));
                input::PressKey(VK_ESCAPE);
              }
            }),
            IDCANCEL);
  // Ending the dialog does not free the instance; that is left to the one who made it.
  EXPECT_EQ(testing::LiveProcInstances(), 1);
  FreeProcInstance(&SubclassProc);
  EXPECT_EQ(testing::LiveProcInstances(), 0);
  FreeProcInstance(&SubclassProc);  // no instance left: nothing happens
  EXPECT_EQ(testing::LiveProcInstances(), 0);

  // Every message the dialog procedure saw after the subclass went in passed the subclass
  // first, once, in the same order.
  std::vector<UINT> dialogSaw;
  for (size_t i = installedAt; i < TheRun().seen.size(); ++i) dialogSaw.push_back(TheRun().seen[i].message);
  // Comparing the whole lists catches a message that was skipped, doubled or out of order.
  EXPECT_EQ(TheSubclass().seen, dialogSaw);
  // Guards against two lists that agree only because little happened.
  for (UINT expected : {WM_PAINT, WM_ERASEBKGND, WM_CTLCOLOR, WM_SIZE, WM_COMMAND, WM_DESTROY}) {
    EXPECT_NE(std::find(dialogSaw.begin(), dialogSaw.end(), expected), dialogSaw.end())
        << "message " << expected;
  }
}

}  // namespace
}  // namespace qorwin::user_test
