// Accelerator tables: the text form, and keys becoming commands in the program's loop (a
// system-menu item arrives as WM_SYSCOMMAND).
#include <cstring>

#include "platform/kernel/resources.h"
#include "platform/user/resource_formats.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

// ---------------------------------------------------------------------------------------------
// The text form

struct ParseCase {
  const char* name;
  const char* text;
  bool ok;
  // Stays empty in rows that expect failure, because a failed parse must leave no entries behind.
  std::vector<AcceleratorEntry> entries;
  const char* errorPart;  // expected inside the message when !ok
};

// Numbers may be decimal or hexadecimal: command 0x10 is 16, and key 0x70 is VK_F1. Function keys
// count up from there, so VK_F24 is 0x70 + 23 = 0x87.
const ParseCase kParseCases[] = {
    {"OneKey", "VK_F1 999\n", true, {{FVIRTKEY, VK_F1, 999}}, ""},
    {"CommentsBlanksAndCrLf", "# help\r\n\r\n  VK_F1 999\r\n", true, {{FVIRTKEY, VK_F1, 999}},
     ""},
    {"Modifiers", "S 501 CONTROL ALT\nVK_DELETE 0x10 SHIFT\n", true,
     {{FVIRTKEY | FCONTROL | FALT, 'S', 501}, {FVIRTKEY | FSHIFT, VK_DELETE, 16}}, ""},
    {"NumberedKeyAndHighFunctionKey", "0x70 1\nVK_F24 2\n", true,
     {{FVIRTKEY, VK_F1, 1}, {FVIRTKEY, 0x87, 2}}, ""},
    {"Empty", "", true, {}, ""},
    {"UnknownKey", "VK_F1 1\nVK_NOPE 2\n", false, {}, "line 2"},
    {"LowerCaseLetter", "s 1\n", false, {}, "not a virtual key"},
    {"FunctionKeyZero", "VK_F0 1\n", false, {}, "not a virtual key"},
    {"CommandTooLarge", "VK_F1 65536\n", false, {}, "65535"},
    {"NoCommand", "VK_F1\n", false, {}, "a key and a command"},
    {"UnknownModifier", "VK_F1 1 META\n", false, {}, "META"},
    {"QuotedWord", "VK_F1 1 \"ALT\"\n", false, {}, "quoted"},
};

class AcceleratorText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AcceleratorText, Parses) {
  const ParseCase& c = GetParam();
  // The vector starts with a made-up entry so that both outcomes show it being replaced: a failure
  // must empty it, and a success must not append to it.
  std::vector<AcceleratorEntry> entries{{0, 1, 2}};
  std::string error;
  ASSERT_EQ(ParseAcceleratorTable(c.text, &entries, &error), c.ok) << error;
  if (!c.ok) {
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    return;
  }
  // This has to stop the test on a mismatch, since the loop below indexes both vectors by the size
  // of one.
  ASSERT_EQ(entries.size(), c.entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].flags, c.entries[i].flags) << i;
    EXPECT_EQ(entries[i].key, c.entries[i].key) << i;
    EXPECT_EQ(entries[i].command, c.entries[i].command) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AcceleratorText, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Translation in the loop

constexpr char kTable[] = "VK_F1 999\nVK_F2 500\nS 501 CONTROL\n";
constexpr char kBroken[] = "VK_F1 999\nnonsense\n";

// The sizes leave out the terminating zero that the string literals add, so the resource data is
// the text alone.
const ResourceEntry kResources[] = {
    {"ACCELERATORS", "ACCS_T", reinterpret_cast<const unsigned char*>(kTable),
     sizeof kTable - 1},
    {"ACCELERATORS", "BROKEN", reinterpret_cast<const unsigned char*>(kBroken),
     sizeof kBroken - 1},
};

class AcceleratorTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    instance_ = CreateProgramInstance(kResources);
    // Asks in lower case for the resource stored as "ACCS_T", so the lookup must ignore case.
    table_ = LoadAccelerators(instance_, "accs_t");
    ASSERT_NE(table_, nullptr);
    main_ = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Command 999 is put in this window's own system menu. That is what makes VK_F1 arrive as
    // WM_SYSCOMMAND, while 500 and 501 are in no system menu and arrive as WM_COMMAND.
    const HMENU menu = GetSystemMenu(main_, FALSE);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 999, "About");
    // Creating the window queues and records messages of its own; they are drained and forgotten
    // so that the tests see only what their keys cause.
    Pump();
    Journal().clear();
  }

  // The program's loop, until the queue is empty.
  int RunLoop() {
    int translated = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated key is finished with here. Passing it on as well would also deliver it to the
      // window as an ordinary key message.
      if (TranslateAccelerator(main_, table_, &msg)) {
        ++translated;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return translated;
  }

  HINSTANCE instance_ = nullptr;
  HACCEL table_ = nullptr;
  HWND main_ = nullptr;
};

struct KeyCase {
  const char* name;
  UINT key;
  input::Modifiers modifiers;
  bool iconic;
  UINT expectedMessage;  // 0: none
  WPARAM expectedCommand;
  // Counts keys the table consumed, which is not the same as commands sent: VK_F2 on an icon is
  // consumed, giving 1, yet no command arrives.
  int translated;
};

const KeyCase kKeyCases[] = {
    {"SystemMenuItemIsASystemCommand", VK_F1, input::Modifiers::None, false, WM_SYSCOMMAND, 999, 1},
    {"OtherCommandIsACommand", VK_F2, input::Modifiers::None, false, WM_COMMAND, 500, 1},
    {"ControlLetter", 'S', input::Modifiers::Control, false, WM_COMMAND, 501, 1},
    {"LetterWithoutControl", 'S', input::Modifiers::None, false, 0, 0, 0},
    {"ExtraShiftDoesNotMatch", VK_F1, input::Modifiers::Shift, false, 0, 0, 0},
    {"IconGetsItsSystemMenuItem", VK_F1, input::Modifiers::None, true, WM_SYSCOMMAND, 999, 1},
    {"IconGetsNoOtherCommand", VK_F2, input::Modifiers::None, true, 0, 0, 1},
};

class KeyToCommand : public AcceleratorTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyToCommand, ArrivesAsItsMenuSays) {
  const KeyCase& c = GetParam();
  // The window is minimized before the key is pressed, and the journal is cleared again so that
  // messages from minimizing are not taken for the key's command.
  if (c.iconic) {
    ShowWindow(main_, SW_SHOWMINIMIZED);
    Pump();
    Journal().clear();
  }
  Overrides() = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    // The commands are the program's: nothing of the default handling is wanted here.
    if (message == WM_SYSCOMMAND && wParam == 999) {
      *result = 0;
      return true;
    }
    return false;
  };
  input::PressKey(c.key, c.modifiers);
  EXPECT_EQ(RunLoop(), c.translated);
  // Both kinds of command are collected in order, so a wrong kind, a second copy or an unexpected
  // command fails the comparison.
  std::vector<std::pair<UINT, WPARAM>> commands;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_COMMAND || seen.message == WM_SYSCOMMAND) {
      commands.emplace_back(seen.message, seen.wParam);
    }
  }
  if (c.expectedMessage == 0) {
    EXPECT_TRUE(commands.empty());
  } else {
    EXPECT_EQ(commands, (std::vector<std::pair<UINT, WPARAM>>{{c.expectedMessage,
                                                               c.expectedCommand}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyToCommand, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AcceleratorTest, ADisabledWindowGetsNoCommand) {
  // The key message is built by hand and given straight to TranslateAccelerator, so the result
  // does not depend on where input goes while the window is disabled.
  MSG msg{main_, WM_KEYDOWN, VK_F2, 1, 0, POINT{}};
  EnableWindow(main_, FALSE);
  Journal().clear();
  // The key still counts as translated, so the program's loop would not dispatch it, even though
  // no command is sent.
  EXPECT_EQ(TranslateAccelerator(main_, table_, &msg), 1);
  EXPECT_TRUE(MessagesOf(main_, {WM_COMMAND, WM_SYSCOMMAND}).empty());
}

TEST_F(AcceleratorTest, TablesLoadOnceAndBrokenOnesNotAtAll) {
  // A second load under another spelling of the name must return the same handle, not a new table.
  EXPECT_EQ(LoadAccelerators(instance_, "ACCS_T"), table_);
  ::testing::internal::CaptureStderr();
  // The broken table is asked for twice so that the log can show whether the second failure is
  // reported again.
  EXPECT_EQ(LoadAccelerators(instance_, "BROKEN"), nullptr);
  EXPECT_EQ(LoadAccelerators(instance_, "BROKEN"), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("BROKEN: line 2"), std::string::npos) << log;
  // The first and the last occurrence are at the same position only when the text occurs exactly
  // once.
  EXPECT_EQ(log.find("line 2"), log.rfind("line 2"));  // reported once
  EXPECT_EQ(LoadAccelerators(instance_, "MISSING"), nullptr);
  EXPECT_EQ(LoadAccelerators(nullptr, "ACCS_T"), nullptr);
}

}  // namespace
}  // namespace qorwin::user_test
