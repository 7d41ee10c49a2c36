// The message queue: the quit message, event sources inside GetMessage and PeekMessage,
// synthesized painting, filters and key translation.
#include <fcntl.h>
#include <unistd.h>

#include "platform/user/event_sources.h"
#include "tests/platform/user/user_test_support.h"

namespace qorwin::user_test {
namespace {

using QueueTest = UserTest;

// A real pipe whose read end is watched as an event source for the test's length.
class WatchedPipe {
 public:
  // The callback keeps this, so the object must stay at its address while it is watched. EXPECT is
  // used because the ASSERT macros return from the function, which a constructor does not allow.
  explicit WatchedPipe(std::function<void(int fd)> onReadable) {
    EXPECT_EQ(pipe2(fds_, O_CLOEXEC), 0);
    id_ = AddEventSource(fds_[0], [this, onReadable] { onReadable(fds_[0]); });
  }
  // The source goes first, so the loop never watches a descriptor that is closed or whose number
  // has been given to something else. The id may already have been removed by a callback, as in
  // the test where a source removes itself.
  ~WatchedPipe() {
    RemoveEventSource(id_);
    close(fds_[0]);
    close(fds_[1]);
  }
  void Write(char byte) { ASSERT_EQ(write(fds_[1], &byte, 1), 1); }
  EventSourceId id() const { return id_; }

 private:
  int fds_[2] = {-1, -1};
  EventSourceId id_ = -1;
};

// Takes the byte out, so the read end is no longer readable and the callback is not due again. The
// pipe is a blocking one: calling this with nothing written would hang.
char ReadByte(int fd) {
  char byte = 0;
  EXPECT_EQ(read(fd, &byte, 1), 1);
  return byte;
}

struct QuitPeekCase {
  const char* name;
  UINT removeFlags;
  // Whether a second peek still finds the quit message after the first one used removeFlags.
  bool stillQueued;
};

const QuitPeekCase kQuitPeekCases[] = {
    {"RemoveTakesIt", PM_REMOVE, false},
    {"NoRemoveLeavesIt", PM_NOREMOVE, true},
};

class PeekAtQuit : public UserTest, public ::testing::WithParamInterface<QuitPeekCase> {};

// PeekMessage reports the quit message with TRUE like any other, while GetMessage answers it with
// FALSE. The exit code 7 travels in wParam.
TEST_P(PeekAtQuit, SeesTheQuitMessage) {
  PostQuitMessage(7);
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, GetParam().removeFlags));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7);
  // The comparison turns the BOOL into a plain bool. After PM_REMOVE the queue is empty and this
  // peek fails; after PM_NOREMOVE it finds the message again.
  EXPECT_EQ(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE, GetParam().stillQueued);
}

INSTANTIATE_TEST_SUITE_P(Cases, PeekAtQuit, ::testing::ValuesIn(kQuitPeekCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order of the calls differs from the order of delivery: the window is invalid and shown
// before the first GetMessage, yet its paint comes last, since painting is made up only when
// nothing else is waiting.
TEST_F(QueueTest, GetMessageEndsWithQuitAfterTheMessagesBeforeIt) {
  HWND window = MakeMain();
  PostMessage(window, WM_USER, 1, 0);
  // A message posted to no window goes into the same queue and comes out in its turn with a null
  // hwnd.
  PostMessage(nullptr, WM_USER + 1, 2, 0);
  PostQuitMessage(3);
  InvalidateRect(window, nullptr, TRUE);
  ShowWindow(window, SW_SHOWNA);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(msg.hwnd, window);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.hwnd, nullptr);
  // The quit message comes before painting.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3);
  // Quit has been used up by the call before, so the queue goes on working and the paint is
  // delivered at last.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_PAINT);
}

// The test itself posts nothing. GetMessage has to notice the pipe, run the callback, and return
// the message that the window procedure posts while it handles the sent one.
TEST_F(QueueTest, GetMessageWaitsForAnEventSourceWhoseCallbackSends) {
  HWND window = MakeMain();
  Overrides() = [](HWND self, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_USER) return false;
    PostMessage(self, WM_USER + 5, 0, 0);  // what the sent message leaves for the loop
    *result = 42;
    return true;
  };
  // Declared before the source, whose callback writes to it by reference, so it outlives the
  // source.
  LRESULT sentResult = 0;
  WatchedPipe source([&](int fd) {
    ReadByte(fd);
    sentResult = SendMessage(window, WM_USER, 0, 0);
  });
  source.Write('x');
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(sentResult, 42);
  EXPECT_EQ(CountOf(window, WM_USER), 1);
}

// A sent message goes straight to the window procedure and never enters the queue. So the peek
// returns FALSE even though it ran the callback and the window got WM_USER.
TEST_F(QueueTest, PeekMessageRunsTheEventSourcesOnce) {
  HWND window = MakeMain();
  int runs = 0;
  WatchedPipe source([&](int fd) {
    ReadByte(fd);
    ++runs;
    SendMessage(window, WM_USER, 0, 0);
  });
  source.Write('a');
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(CountOf(window, WM_USER), 1);
}

TEST_F(QueueTest, ASourceMayRemoveItselfAndAnotherFromItsCallback) {
  // These are declared ahead of the first source because its callback refers to all three. The ids
  // can be filled in afterwards, as no callback runs before the dispatch.
  std::vector<int> ran;
  std::unique_ptr<WatchedPipe> second;
  EventSourceId firstId = -1;
  WatchedPipe first([&](int fd) {
    ReadByte(fd);
    ran.push_back(1);
    RemoveEventSource(firstId);
    RemoveEventSource(second->id());
  });
  firstId = first.id();
  second = std::make_unique<WatchedPipe>([&](int fd) {
    ReadByte(fd);
    ran.push_back(2);
  });
  // Both pipes are readable before the dispatch, so the second source is already due when the
  // first one's callback removes it.
  first.Write('1');
  second->Write('2');
  EXPECT_TRUE(DispatchEventSources(0));
  // The second callback must not run, although its byte is waiting.
  EXPECT_EQ(ran, std::vector<int>{1});
  // That byte is still unread in the second pipe, so FALSE shows that the source is really gone
  // and not merely quiet.
  EXPECT_FALSE(DispatchEventSources(0));
}

TEST_F(QueueTest, PaintIsSynthesizedParentFirstUntilValidated) {
  HWND window = MakeMain(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = MakeChild(window, 1, 10, 10, 20, 20);
  // Gets the first paints out of the way, so the journal afterwards holds just what the
  // invalidation causes.
  Pump();
  Journal().clear();
  // The child covers 10 to 30 both ways and lies wholly within this part, so it has to be painted
  // as well.
  RECT part{0, 0, 50, 50};
  InvalidateRect(window, &part, TRUE);
  Pump();
  EXPECT_EQ(MessagesOf(nullptr, {WM_PAINT}).size(), 2u);
  ASSERT_GE(Journal().size(), 2u);
  std::vector<HWND> painted;
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_PAINT) painted.push_back(seen.window);
  }
  EXPECT_EQ(painted, (std::vector<HWND>{window, child}));
  // The TRUE given to InvalidateRect asks for an erase, which happens once for the one paint.
  EXPECT_EQ(CountOf(window, WM_ERASEBKGND), 1);
  MSG msg;
  // Once both windows have been painted, no further WM_PAINT may be made up.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// Invalidating a hidden window makes no paint message. Showing it makes the paint due, and the
// next peek returns it.
TEST_F(QueueTest, HiddenWindowsAreNotPainted) {
  HWND window = MakeMain(WS_POPUP, 0, 0, 100, 100);
  InvalidateRect(window, nullptr, TRUE);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  ShowWindow(window, SW_SHOWNA);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, window);
}

TEST_F(QueueTest, FiltersByWindowAndRange) {
  HWND first = MakeMain();
  HWND second = MakeMain();
  PostMessage(first, WM_USER, 0, 0);
  PostMessage(second, WM_USER + 1, 0, 0);
  PostMessage(second, WM_COMMAND, 0, 0);
  MSG msg;
  // Passes over the first window's WM_USER, which is older but for another window, and the second
  // window's WM_COMMAND, whose number lies below WM_USER.
  ASSERT_TRUE(PeekMessage(&msg, second, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  // Equal limits let a single message through, here from whichever window has it.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, second);
  // Limits of 0 and 0 mean no filter, so the message passed over twice is still there and comes
  // now.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, first);
}

struct KeyCase {
  const char* name;
  UINT key;
  input::Modifiers modifiers;
  int character;  // -1: none
};

// Letter keys are numbered by their capital, so the key 'A' without Shift gives 'a'. Control gives
// the letter's place in the alphabet: 'C' is 67, and 67 - 64 = 3.
const KeyCase kKeyCases[] = {
    {"Letter", 'A', input::Modifiers::None, 'a'},
    {"ShiftedLetter", 'A', input::Modifiers::Shift, 'A'},
    {"ControlLetter", 'C', input::Modifiers::Control, 3},
    {"Digit", '7', input::Modifiers::None, '7'},
    {"Enter", VK_RETURN, input::Modifiers::None, '\r'},
    {"Escape", VK_ESCAPE, input::Modifiers::None, 0x1B},
    {"FunctionKeyGivesNone", VK_F1, input::Modifiers::None, -1},
};

class Translation : public UserTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Translation, KeyDownGivesItsCharacterNext) {
  const KeyCase& c = GetParam();
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Without the focus the keys would arrive as system keys, and the lists compared below would not
  // match.
  ASSERT_EQ(GetFocus(), window);
  Pump();
  Journal().clear();
  input::PressKey(c.key, c.modifiers);
  Pump();
  const std::vector<UINT> keys = MessagesOf(window, {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  if (c.character < 0) {
    EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    return;
  }
  // The character has to come between the two key messages, not behind the key's release.
  EXPECT_EQ(keys, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  for (const Seen& seen : Journal()) {
    if (seen.message == WM_CHAR) {
      EXPECT_EQ(seen.wParam, c.character);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Translation, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// WM_KEYDOWN is among the messages asked for so that the comparison also fails if the ordinary
// form arrives.
TEST_F(QueueTest, KeysGoToTheActiveWindowAsSystemKeysWhenNothingHasTheFocus) {
  HWND window = MakeMain();
  ShowWindow(window, SW_SHOWMINIMIZED);
  ASSERT_EQ(GetActiveWindow(), window);
  ASSERT_EQ(GetFocus(), nullptr);  // an icon takes no focus
  Journal().clear();
  input::PressKey(VK_F1);
  Pump();
  EXPECT_EQ(MessagesOf(window, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYUP}));
}

// Nothing overrides the window procedure here, so the key goes through the default handling up to
// the destruction of the window.
TEST_F(QueueTest, AltF4Closes) {
  HWND window = MakeMain(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  input::PressKey(VK_F4, input::Modifiers::Alt);
  Pump();
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace qorwin::user_test
