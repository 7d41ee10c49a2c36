// The program's one message queue: sending, posting, taking, translating and dispatching.
// Every take first lets the event sources run, so that messages sent from outside (the
// channel) are handled inside GetMessage, PeekMessage and the modal loops.
#include <chrono>

#include "platform/user/event_sources.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Counts milliseconds from the first call, not from system start. The steady clock keeps it from
// jumping when the wall clock is changed; as a DWORD it wraps after about 49.7 days.
DWORD Now() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

// Two zeros mean no filter at all; otherwise both ends are included.
bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Runs when a message is taken rather than when it is queued, so the key table matches the input
// the program is handling at that moment, not input still waiting.
void ApplyKeyState(const QueuedMessage& queued) {
  if (!queued.carriesKeyState) return;
  bool* down = State().keyDown;
  down[VK_SHIFT] = (queued.modifiers & static_cast<unsigned>(input::Modifiers::Shift)) != 0;
  down[VK_CONTROL] = (queued.modifiers & static_cast<unsigned>(input::Modifiers::Control)) != 0;
  down[VK_MENU] = (queued.modifiers & static_cast<unsigned>(input::Modifiers::Alt)) != 0;
  // Written after the modifiers, so the key's own state wins when the key is itself Shift, Control
  // or Alt.
  if (queued.key < 256) down[queued.key] = queued.keyDown;
}

// Takes (or, without PM_REMOVE, only looks at) the first queued message that matches.
bool TakeQueued(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  auto& queue = State().queue;
  for (auto it = queue.begin(); it != queue.end();) {
    // Messages for windows that have since been destroyed are thrown away in passing, even on a
    // mere peek. Messages with no window are kept.
    if (it->msg.hwnd != nullptr && !IsWindow(it->msg.hwnd)) {
      it = queue.erase(it);
      continue;
    }
    if ((filter == nullptr || it->msg.hwnd == filter) && InRange(it->msg.message, first, last)) {
      *msg = it->msg;
      if (remove) {
        // The copy is needed because erasing invalidates the iterator.
        const QueuedMessage taken = *it;
        queue.erase(it);
        ApplyKeyState(taken);
      }
      return true;
    }
    ++it;
  }
  return false;
}

}  // namespace

// One round of taking: sources, queued messages, the quit message, then painting.
bool TakeMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove, bool allowQuit) {
  // The order of the steps is the priority: a queued message beats the quit message, which beats
  // painting. The 0 only polls the sources, where GetMessage passes -1 to wait.
  DispatchEventSources(0);
  if (TakeQueued(msg, filter, first, last, remove)) return true;
  UserState& state = State();
  // Quit is a flag, not a queue entry. It stays pending after a peek without removal, and also
  // when the caller does not allow it, so a later take can still receive it.
  if (allowQuit && state.quitPending && InRange(WM_QUIT, first, last)) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(state.quitCode), 0, Now(), state.cursor};
    if (remove) state.quitPending = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last)) {
    // WM_PAINT is made up on the spot and never queued, so `remove` has no effect on it: the
    // window is reported again until it no longer needs painting.
    if (HWND window = NextWindowToPaint(filter)) {
      *msg = MSG{window, WM_PAINT, 0, 0, Now(), state.cursor};
      return true;
    }
  }
  return false;
}

// Painting is not counted here, so WaitMessage asks about it separately.
bool HasWork(bool allowQuit) {
  const UserState& state = State();
  if (!state.queue.empty()) return true;
  if (allowQuit && state.quitPending) return true;
  return false;
}

// Time and cursor position are those of the moment of queueing and overwrite whatever the caller
// filled in.
void QueueMessage(const QueuedMessage& message) {
  QueuedMessage queued = message;
  queued.msg.time = Now();
  queued.msg.pt = State().cursor;
  State().queue.push_back(queued);
}

void DropQueuedMessages(WORD window) {
  const HWND handle = ToHwnd(window);
  std::erase_if(State().queue, [handle](const QueuedMessage& queued) {
    return queued.msg.hwnd == handle;
  });
}

// Key states and the cursor position are left as they are.
void ResetQueue() {
  UserState& state = State();
  state.queue.clear();
  state.quitPending = false;
  state.quitCode = 0;
}

// Calls the procedure directly, past the queue, and returns its result; a window that cannot be
// held gives 0. `held` stays in scope for the whole call because the procedure may destroy its own
// window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto held = HoldWindow(window);
  if (held == nullptr) return 0;
  return held->procedure(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed: the message is queued for no window and can be taken only with a
  // null filter.
  if (window != nullptr && !IsWindow(window)) return FALSE;
  QueuedMessage queued{};
  queued.msg = MSG{window, message, wParam, lParam, 0, POINT{}};
  QueueMessage(queued);
  return TRUE;
}

// Only sets the flag, so messages already queued can be taken first. A second call replaces the
// exit code.
void PostQuitMessage(int exitCode) {
  UserState& state = State();
  state.quitPending = true;
  state.quitCode = exitCode;
}

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
  if (msg == nullptr) return FALSE;
  for (;;) {
    if (TakeMessage(msg, window, first, last, true, true)) {
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    // Waits only after a round that found nothing, then tries again, because the sources may have
    // run without leaving a message that passes the filter.
    DispatchEventSources(-1);
  }
}

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  if (msg == nullptr) return FALSE;
  return TakeMessage(msg, window, first, last, (remove & PM_REMOVE) != 0, true) ? TRUE : FALSE;
}

void WaitMessage() {
  for (;;) {
    DispatchEventSources(0);
    // Checked before waiting, so work that is already there does not leave the program blocked.
    // Nothing is taken from the queue.
    if (HasWork(true) || NextWindowToPaint(nullptr) != nullptr) return;
    DispatchEventSources(-1);
  }
}

DWORD GetQueueStatus(UINT) { return State().queue.empty() ? 0 : 1; }

// Derives a character from a key press and queues it; the key message itself is unchanged. Keys
// without a character here, including digits with Shift held, return FALSE and queue nothing.
BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
    return FALSE;
  }
  const UINT key = msg->wParam;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  int character = -1;
  if (key >= 'A' && key <= 'Z') {
    if (control) {
      // Control turns letters into control codes: Ctrl+C gives 'C' - 'A' + 1 = 3.
      character = static_cast<int>(key - 'A' + 1);
    } else {
      character = shift ? static_cast<int>(key) : static_cast<int>(key - 'A' + 'a');
    }
  } else if (key >= '0' && key <= '9' && !shift) {
    character = static_cast<int>(key);
  } else if (key == VK_SPACE) {
    character = ' ';
  } else if (key == VK_RETURN) {
    character = '\r';
  } else if (key == VK_ESCAPE) {
    character = 0x1B;
  } else if (key == VK_TAB) {
    character = '\t';
  } else if (key == VK_BACK) {
    character = 0x08;
  }
  if (character < 0) return FALSE;
  // The character comes next, before anything queued after the key.
  QueuedMessage queued{};
  queued.msg = MSG{msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                   static_cast<WPARAM>(character), msg->lParam, Now(), State().cursor};
  // QueueMessage would append at the back, so the entry is pushed to the front directly and its
  // time and cursor are filled in by hand above.
  State().queue.push_front(queued);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  // Messages without a window, WM_QUIT among them, have no procedure to go to and are ignored.
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

}  // namespace qorwin
