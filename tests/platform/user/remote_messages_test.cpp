// Which messages another program may send that open a box or a dialog waiting for a person: the
// attempts to open an icon, and the system commands the program names as opening a dialog.
#include "platform/user/remote_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/user/user.h"

namespace qorwin {
namespace {

// Puts pairs of message and wParam to RemoteMessageWaitsForAPerson and checks its yes or no.
// WM_QUERYOPEN counts whatever its wParam; system commands and caption clicks are told apart by
// theirs. A program's own command counts only after SetRemoteDialogCommands has named it. That
// list outlives a test, so the fixture sets it before each case and empties it afterwards.
struct PersonCase {
  const char* name;
  UINT message;
  WPARAM wParam;
  bool waitsForAPerson;
};

constexpr WORD kAboutCommand = 999;

// The low four bits of a system command belong to the system, so SC_RESTORE with 0x0002 added is
// still a restore. The named number 999 counts only inside WM_SYSCOMMAND; the same number in
// WM_COMMAND is an ordinary command.
const PersonCase kPersonCases[] = {
    {"QueryOpen", WM_QUERYOPEN, 0, true},
    {"QueryOpenWithAnyWParam", WM_QUERYOPEN, 0xFFFF, true},
    {"Restore", WM_SYSCOMMAND, SC_RESTORE, true},
    {"RestoreWithTheSystemsLowBits", WM_SYSCOMMAND, SC_RESTORE | 0x0002, true},
    {"Maximize", WM_SYSCOMMAND, SC_MAXIMIZE, true},
    {"DoubleClickOnTheCaption", WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTCAPTION), true},
    {"ClickOnTheMaximizeBox", WM_NCLBUTTONUP, static_cast<WPARAM>(HTZOOM), true},
    {"NamedDialogCommand", WM_SYSCOMMAND, kAboutCommand, true},
    // Everything else is served as it comes.
    {"Minimize", WM_SYSCOMMAND, SC_MINIMIZE, false},
    {"Close", WM_SYSCOMMAND, SC_CLOSE, false},
    {"DoubleClickOnTheSystemMenu", WM_NCLBUTTONDBLCLK, static_cast<WPARAM>(HTSYSMENU), false},
    {"ClickOnTheMinimizeBox", WM_NCLBUTTONUP, static_cast<WPARAM>(HTREDUCE), false},
    {"OtherSystemCommand", WM_SYSCOMMAND, 199, false},
    {"DialogNumberAsACommand", WM_COMMAND, kAboutCommand, false},
    {"Compress", WM_COMMAND, 2001, false},
    {"CloseMessage", WM_CLOSE, 0, false},
};

class RemotePersonMessages : public ::testing::TestWithParam<PersonCase> {
 protected:
  void SetUp() override {
    const WORD dialogs[] = {kAboutCommand};
    SetRemoteDialogCommands(dialogs);
  }
  void TearDown() override { SetRemoteDialogCommands({}); }
};

TEST_P(RemotePersonMessages, AreTheAttemptsToOpenAndTheNamedDialogs) {
  EXPECT_EQ(RemoteMessageWaitsForAPerson(GetParam().message, GetParam().wParam),
            GetParam().waitsForAPerson);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemotePersonMessages, ::testing::ValuesIn(kPersonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts from an empty list, where 999 does not count. After 500 is named, 500 counts and 999
// still does not, so it is the list that decides and not the mere fact that one was set.
TEST(RemoteDialogCommands, AreOnlyThoseTheProgramNamed) {
  SetRemoteDialogCommands({});
  EXPECT_FALSE(RemoteMessageWaitsForAPerson(WM_SYSCOMMAND, kAboutCommand));
  const WORD other[] = {500};
  SetRemoteDialogCommands(other);
  EXPECT_FALSE(RemoteMessageWaitsForAPerson(WM_SYSCOMMAND, kAboutCommand));
  EXPECT_TRUE(RemoteMessageWaitsForAPerson(WM_SYSCOMMAND, 500));
  SetRemoteDialogCommands({});
}

}  // namespace
}  // namespace qorwin
