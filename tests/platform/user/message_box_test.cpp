// Message boxes and beeps: recorded in order, answered by script or default button, modal over
// their owner, logged, and keeping sent messages flowing while they are up.
#include <fcntl.h>
#include <unistd.h>

#include "platform/kernel/kernel.h"
#include "platform/user/event_sources.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

using MessageBoxTest = UserTest;
using testing::UserEventKind;

// Runs message boxes to their answer without a person and checks what the platform writes down
// about them. A box enters testing::UserEvents with answer 0 when it comes up and gets its real
// answer when it ends; that answer comes from a script, the default button, a key or a handler in
// the test. To look at a box while MessageBox has not yet returned, the tests hook in through the
// modal idle handler, WM_ENTERIDLE at the owner, an event source or the box listener. These hooks,
// the script and the environment settings outlive a single call, so their order around MessageBox
// matters.
TEST_F(MessageBoxTest, BeepsAndBoxesAreRecordedInOrder) {
  HWND owner = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  MessageBeep(0);
  EXPECT_EQ(MessageBox(owner, "first\rline", "Caption", MB_ICONEXCLAMATION), IDOK);
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(MessageBox(nullptr, "second", "Other", MB_ICONHAND), IDOK);
  const auto& events = testing::UserEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, UserEventKind::Beep);
  EXPECT_EQ(events[0].style, 0u);
  EXPECT_EQ(events[1].kind, UserEventKind::Box);
  EXPECT_EQ(events[1].caption, "Caption");
  EXPECT_EQ(events[1].text, "first\rline");
  EXPECT_EQ(events[1].style, MB_ICONEXCLAMATION);
  EXPECT_EQ(events[1].answer, IDOK);
  EXPECT_EQ(events[1].owner, owner);
  EXPECT_EQ(events[2].kind, UserEventKind::Beep);
  EXPECT_EQ(events[2].style, MB_ICONHAND);
  EXPECT_EQ(events[3].owner, nullptr);
  testing::ClearUserEvents();
  EXPECT_TRUE(testing::UserEvents().empty());
}

TEST_F(MessageBoxTest, TheRecordKeepsTheNewestAndLetsTheOldestGo) {
  // A program that beeps and shows boxes for as long as it runs keeps a record of bounded size.
  for (UINT i = 0; i < 5000; ++i) MessageBeep(i);
  // This refers to the live record, not a copy.
  const auto& events = testing::UserEvents();
  // The exact size is left open; only a lower and an upper bound are promised.
  EXPECT_GE(events.size(), 1024u);
  EXPECT_LE(events.size(), 2048u);
  // In order, the newest last.
  for (size_t i = 0; i < events.size(); ++i) {
    // Beep i had style i, so the oldest one left must be 5000 minus the size. With 1024 entries
    // the first has style 3976 and the last 4999, which shows that entries went from the front
    // only and without gaps.
    EXPECT_EQ(events[i].style, 5000 - events.size() + i) << i;
  }
  EXPECT_EQ(MessageBox(nullptr, "after", "caption", MB_OK), IDOK);
  EXPECT_EQ(testing::UserEvents().back().text, "after");
  EXPECT_EQ(testing::UserEvents().back().answer, IDOK);
}

TEST_F(MessageBoxTest, ABoxWhoseRecordWasLetGoWhileItWasUpChangesNoOtherRecord) {
  // While the box waits, so many beeps that its own entry is let go.
  SetModalIdleHandler([](HWND box) {
    // 5000 beeps are well beyond the 2048 entries the record may hold, so the box's own entry is
    // certainly gone when the answer arrives.
    for (UINT i = 1; i <= 5000; ++i) MessageBeep(i);
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
  ResetModalIdleHandler();
  for (const auto& event : testing::UserEvents()) {
    EXPECT_EQ(event.kind, UserEventKind::Beep);
    // A beep has answer 0. An IDOK here would mean that the box wrote its answer into whatever
    // entry had taken the place of its own.
    EXPECT_EQ(event.answer, 0);
  }
  // Nor does one answered after the record was emptied.
  SetModalIdleHandler([](HWND box) {
    testing::ClearUserEvents();
    // Gives a late answer a wrong entry to land on; with an empty record there would be none to
    // compare.
    MessageBeep(7);
    SendMessage(box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
  ResetModalIdleHandler();
  ASSERT_EQ(testing::UserEvents().size(), 1u);
  EXPECT_EQ(testing::UserEvents()[0].kind, UserEventKind::Beep);
  EXPECT_EQ(testing::UserEvents()[0].answer, 0);
}

// The length of answers sets how many boxes are shown. Where it is longer than script, the boxes
// left over show what happens once the script has run out.
struct ScriptCase {
  const char* name;
  UINT style;
  std::vector<int> script;
  std::vector<int> answers;  // of as many boxes
};

// In the first case three scripted answers serve four boxes, and the fourth falls back to IDRETRY,
// the first button. MB_DEFBUTTON2 moves that fallback to IDCANCEL. An MB_OK box has no Retry
// button, so a scripted IDRETRY gives IDOK there.
const ScriptCase kScriptCases[] = {
    {"RetryRetryCancelThenDefault", MB_ICONQUESTION | MB_RETRYCANCEL,
     {IDRETRY, IDRETRY, IDCANCEL}, {IDRETRY, IDRETRY, IDCANCEL, IDRETRY}},
    {"NoScriptGivesTheDefault", MB_ICONQUESTION | MB_RETRYCANCEL, {}, {IDRETRY, IDRETRY}},
    {"SecondButtonAsDefault", MB_RETRYCANCEL | MB_DEFBUTTON2, {}, {IDCANCEL}},
    {"AnswerThatIsNoButtonGivesTheDefault", MB_OK, {IDRETRY, IDOK}, {IDOK, IDOK}},
    {"YesNoCancel", MB_YESNOCANCEL, {IDNO, IDCANCEL, IDYES}, {IDNO, IDCANCEL, IDYES}},
};

class ScriptedAnswers : public UserTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptedAnswers, AreUsedInOrder) {
  const ScriptCase& c = GetParam();
  testing::ScriptBoxAnswers(c.script);
  std::vector<int> answers;
  for (size_t i = 0; i < c.answers.size(); ++i) {
    answers.push_back(MessageBox(nullptr, "text", "caption", c.style));
  }
  EXPECT_EQ(answers, c.answers);
  ASSERT_EQ(testing::UserEvents().size(), c.answers.size());
  for (size_t i = 0; i < c.answers.size(); ++i) {
    // The recorded answer must be the one MessageBox returned, fallbacks included.
    EXPECT_EQ(testing::UserEvents()[i].answer, c.answers[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedAnswers, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, AnswersComeFromTheSettingForTheWholeProcess) {
  // Case and the blanks around a word do not matter, and an unknown word uses up no box: the three
  // boxes get IDRETRY, IDCANCEL and, with the list used up, the default IDRETRY.
  setenv("QORWIN_BOX_ANSWERS", "retry, bogus,CANCEL", 1);
  testing::ResetUser();
  ::testing::internal::CaptureStderr();
  const int first = MessageBox(nullptr, "t", "c", MB_RETRYCANCEL);
  const int second = MessageBox(nullptr, "t", "c", MB_RETRYCANCEL);
  const int third = MessageBox(nullptr, "t", "c", MB_RETRYCANCEL);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Removed before the checks, so that boxes in later tests do not find these answers.
  unsetenv("QORWIN_BOX_ANSWERS");
  EXPECT_EQ(first, IDRETRY);
  EXPECT_EQ(second, IDCANCEL);
  EXPECT_EQ(third, IDRETRY);
  EXPECT_NE(log.find("bogus"), std::string::npos);  // the word that names no answer is reported
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsUp) {
  HWND owner = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<BOOL> enabledWhileUp;
  Overrides() = [&](HWND self, UINT message, WPARAM, LPARAM, LRESULT*) {
    // The owner gets WM_ENTERIDLE while the box waits, which makes it a moment to look at the
    // owner from inside the call. Returning false leaves the message to its usual handling.
    if (self == owner && message == WM_ENTERIDLE) enabledWhileUp.push_back(IsWindowEnabled(owner));
    return false;
  };
  const int windowsBefore = testing::LiveWindows();
  EXPECT_EQ(MessageBox(owner, "text", "caption", MB_OK), IDOK);
  EXPECT_EQ(enabledWhileUp, std::vector<BOOL>{FALSE});
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  // An equal count shows that the box and its controls were destroyed.
  EXPECT_EQ(testing::LiveWindows(), windowsBefore);
}

// The box has to put back the state it found; simply enabling the owner at the end would turn on a
// window the program had turned off.
TEST_F(MessageBoxTest, AnOwnerDisabledBeforeStaysDisabled) {
  HWND owner = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EnableWindow(owner, FALSE);
  MessageBox(owner, "text", "caption", MB_OK);
  EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, TaskModalWithoutOwnerDisablesEveryTopLevelWindow) {
  HWND first = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND second = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  std::vector<BOOL> seen;
  SetModalIdleHandler([&](HWND box) {
    // The box is itself a top-level window and must be left out of the disabling, or nothing could
    // answer it.
    seen = {IsWindowEnabled(first), IsWindowEnabled(second), IsWindowEnabled(box)};
    EndDialog(box, IDOK);
  });
  MessageBox(nullptr, "text", "caption", MB_TASKMODAL);
  EXPECT_EQ(seen, (std::vector<BOOL>{FALSE, FALSE, TRUE}));
  EXPECT_TRUE(IsWindowEnabled(first));
  EXPECT_TRUE(IsWindowEnabled(second));
}

struct KeyAnswerCase {
  const char* name;
  UINT style;
  UINT key;
  int answer;
};

// VK_TAB stands for Tab followed by Enter, which the test adds: Tab moves from Retry to Cancel and
// Enter presses it. With MB_OK there is no Cancel button, so Escape gives IDOK.
const KeyAnswerCase kKeyAnswerCases[] = {
    {"EnterPressesTheDefault", MB_RETRYCANCEL, VK_RETURN, IDRETRY},
    {"EscapeCancels", MB_RETRYCANCEL, VK_ESCAPE, IDCANCEL},
    {"EscapeOnOkOnlyAnswersOk", MB_OK, VK_ESCAPE, IDOK},
    {"TabThenEnterPressesTheNextButton", MB_RETRYCANCEL, VK_TAB, IDCANCEL},
};

class KeysInABox : public UserTest, public ::testing::WithParamInterface<KeyAnswerCase> {};

TEST_P(KeysInABox, Answer) {
  const KeyAnswerCase& c = GetParam();
  int idle = 0;
  // The first idle call queues the keys. A second one means they were used up without ending the
  // box, and -5, which is no button's answer, then makes the test fail instead of waiting forever.
  SetModalIdleHandler([&](HWND box) {
    ++idle;
    if (idle == 1) {
      input::PressKey(c.key);
      if (c.key == VK_TAB) input::PressKey(VK_RETURN);
    } else {
      EndDialog(box, -5);  // the keys did not answer it
    }
  });
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", c.style), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeysInABox, ::testing::ValuesIn(kKeyAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, SentMessagesAreHandledWhileTheBoxIsUp) {
  HWND owner = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  bool boxWasUp = false;
  const EventSourceId id = AddEventSource(fds[0], [&] {
    char byte;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    // An answer of 0 in the newest entry means that the box is still up.
    boxWasUp = !testing::UserEvents().empty() && testing::UserEvents().back().answer == 0;
    SendMessage(owner, WM_USER, 0, 0);
  });
  // The byte is written before the box opens, so the source is ready as soon as the box's own
  // waiting looks at it.
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(MessageBox(owner, "text", "caption", MB_OK), IDOK);
  // The source goes before its descriptor is closed; otherwise the platform would go on watching a
  // number that may be closed or reused.
  RemoveEventSource(id);
  close(fds[0]);
  close(fds[1]);
  EXPECT_TRUE(boxWasUp);
  EXPECT_EQ(CountOf(owner, WM_USER), 1);
}

TEST_F(MessageBoxTest, TheQuitMessageWaitsForTheProgramsOwnLoop) {
  // Posted before the box opens, so the box's loop comes upon it and must neither end early nor
  // swallow it.
  PostQuitMessage(4);
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OK), IDOK);
  MSG msg;
  // GetMessage returns FALSE for WM_QUIT, and wParam carries the exit code given to
  // PostQuitMessage.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 4);
}

TEST_F(MessageBoxTest, EveryBoxIsLoggedInUtf8WithItsLineBreaks) {
  // Logging is on when the variable is not set.
  unsetenv("QORWIN_BOX_LOG");
  // MessageBox takes Shift-JIS text, while the log is searched for UTF-8. The carriage return that
  // breaks the line in the box has to come out as a line feed.
  const auto text = Cp932FromUtf8("見ちゃいや！\rあたしは開けないの...");
  const auto caption = Cp932FromUtf8("Tarvolk");
  ASSERT_TRUE(text && caption);
  ::testing::internal::CaptureStderr();
  MessageBox(nullptr, text->c_str(), caption->c_str(), MB_ICONEXCLAMATION);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("exclamation"), std::string::npos) << log;
  EXPECT_NE(log.find("\"Tarvolk\""), std::string::npos) << log;
  EXPECT_NE(log.find("見ちゃいや！\n"), std::string::npos) << log;
  EXPECT_NE(log.find("あたしは開けないの..."), std::string::npos) << log;
  EXPECT_EQ(log.find('\r'), std::string::npos);

  // The value 0 turns the log off, for the beep as well as the box.
  setenv("QORWIN_BOX_LOG", "0", 1);
  ::testing::internal::CaptureStderr();
  MessageBox(nullptr, text->c_str(), caption->c_str(), MB_ICONEXCLAMATION);
  MessageBeep(0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A console host takes each box's text as it is shown, before it is answered; the box is
// recorded and answered as ever.
TEST_F(MessageBoxTest, TheBoxListenerIsToldOfEveryBoxBeforeItsAnswer) {
  std::vector<BoxShown> shown;
  size_t recordedWhenTold = 0;
  SetBoxListener([&](const BoxShown& box) {
    shown.push_back(box);
    // A count of 1 shows that the box is already in the record when the listener is called.
    recordedWhenTold = testing::UserEvents().size();
  });
  EXPECT_EQ(MessageBox(nullptr, "one\rtwo", "Caption", MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Caption");
  EXPECT_EQ(shown[0].text, "one\rtwo");
  EXPECT_EQ(shown[0].style, MB_ICONEXCLAMATION);
  ASSERT_EQ(recordedWhenTold, 1u);
  EXPECT_EQ(testing::UserEvents()[0].answer, IDOK);

  // The listener holds references to local variables, so it must be gone before the test returns.
  // The next box is then recorded as usual, but shown does not grow.
  SetBoxListener(nullptr);
  MessageBox(nullptr, "three", "Caption", MB_OK);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(testing::UserEvents().size(), 2u);
}

}  // namespace
}  // namespace qorwin::user_test
