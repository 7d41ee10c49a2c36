// What the user meets: beeps and boxes, recorded in order for tests, logged to standard error,
// and the policy that answers boxes when there is nobody at the display.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "platform/kernel/kernel.h"
#include "platform/kernel/printable_text.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// The record is for tests, which look at the boxes of one operation or a few; a program that
// shows boxes for as long as it runs keeps only the newest of them: once twice this many have
// been recorded, the older half is let go.
constexpr size_t kKeptEvents = 1024;

struct Records {
  std::vector<testing::UserEvent> events;
  // Events are numbered in the order they happen, never twice, so that a box answered after the
  // record was emptied or its older half let go finds its own entry or none.
  size_t recorded = 0;  // the numbers given so far
  size_t first = 0;     // the number of events.front()
  std::optional<std::deque<int>> script;  // nothing: not read from QORWIN_BOX_ANSWERS yet
  std::function<void(const BoxShown&)> listener;
};

Records& AllRecords() {
  static Records records;
  return records;
}

// Accepts a name in any letter case or a digit from 1 to 7, the values of IDOK to IDNO: "Retry"
// and "4" both give 4, "8" and "12" give nothing. Spaces must be trimmed beforehand.
std::optional<int> AnswerFromWord(std::string_view word) {
  struct Named {
    const char* name;
    int answer;
  };
  static constexpr Named kAnswers[] = {{"ok", IDOK},         {"cancel", IDCANCEL},
                                       {"abort", IDABORT},   {"retry", IDRETRY},
                                       {"ignore", IDIGNORE}, {"yes", IDYES},
                                       {"no", IDNO}};
  for (const Named& named : kAnswers) {
    if (word.size() == std::strlen(named.name) &&
        std::equal(word.begin(), word.end(), named.name, [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
        })) {
      return named.answer;
    }
  }
  if (word.size() == 1 && word[0] >= '1' && word[0] <= '7') return word[0] - '0';
  return std::nullopt;
}

// QORWIN_BOX_ANSWERS: answers separated by commas; a word that names no answer is reported
// and skipped.
std::deque<int> ScriptFromSetting() {
  std::deque<int> answers;
  const char* setting = std::getenv("QORWIN_BOX_ANSWERS");
  if (setting == nullptr) return answers;
  std::string_view rest(setting);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    std::string_view word = rest.substr(0, comma);
    // Without a comma the word is the whole remainder, so rest must become empty to end the loop.
    // "yes, ,2" gives 6 and 2, the blank between them being skipped.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    if (word.empty()) continue;
    if (const auto answer = AnswerFromWord(word)) {
      answers.push_back(*answer);
    } else {
      std::fprintf(stderr, "qorwin: QORWIN_BOX_ANSWERS: \"%.*s\" is not a box answer\n",
                   static_cast<int>(word.size()), word.data());
    }
  }
  return answers;
}

// An empty queue is not the same as none: once the answers are used up, the setting is not read
// again until ResetBoxRecords drops the queue.
std::deque<int>& Script() {
  Records& records = AllRecords();
  if (!records.script) records.script = ScriptFromSetting();
  return *records.script;
}

}  // namespace

// Logging is on when the setting is absent; exactly "0" turns it off, and an empty value leaves it
// on.
bool BoxLogEnabled() {
  const char* setting = std::getenv("QORWIN_BOX_LOG");
  return setting == nullptr || std::strcmp(setting, "0") != 0;
}

std::string LogText(std::string_view cp932) {
  std::string text;
  // Line by line, so that a byte that is not CP932 spoils only its own line.
  size_t start = 0;
  while (start <= cp932.size()) {
    // Neither CR nor LF can be the second byte of a CP932 character, so a cut here splits none.
    size_t end = cp932.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = cp932.size();
    const std::string_view line = cp932.substr(start, end - start);
    if (const auto utf8 = Utf8FromCp932(line)) {
      // Names in a message come from outside; a terminal must not obey what they hold.
      text += EscapeControlCharacters(*utf8);
    } else {
      for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
          text += c;
        } else {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
          text += escaped;
        }
      }
    }
    if (end >= cp932.size()) break;
    // CR LF is one break.
    start = end + 1;
    if (cp932[end] == '\r' && start < cp932.size() && cp932[start] == '\n') ++start;
    text += '\n';
  }
  return text;
}

// A box uses up one scripted answer even when it has no such button. With the script 6, 1 and the
// buttons 1 and 2, the first box consumes the 6 and gets its default, and the second gets 1.
int BoxPolicyAnswer(const std::vector<int>& buttons, int defaultButton) {
  std::deque<int>& script = Script();
  if (!script.empty()) {
    const int scripted = script.front();
    script.pop_front();
    for (int button : buttons) {
      if (button == scripted) return scripted;
    }
  }
  return defaultButton;
}

namespace {

// Appends `event` to the record, letting the oldest half go when it is full; gives the event's
// number.
size_t Record(testing::UserEvent event) {
  Records& records = AllRecords();
  if (records.events.size() >= 2 * kKeptEvents) {
    records.events.erase(records.events.begin(),
                         records.events.begin() + static_cast<ptrdiff_t>(kKeptEvents));
    records.first += kKeptEvents;
  }
  records.events.push_back(std::move(event));
  return records.recorded++;
}

}  // namespace

size_t RecordBox(const std::string& caption, const std::string& text, UINT style, HWND owner) {
  return Record(testing::UserEvent{testing::UserEventKind::Box, caption, text, style, 0, owner});
}

void RecordBoxAnswer(size_t number, int answer) {
  Records& records = AllRecords();
  // A box answered after the record was emptied, or after it was let go, is not there.
  if (number < records.first) return;
  const size_t index = number - records.first;
  if (index < records.events.size()) records.events[index].answer = answer;
}

void MessageBeep(UINT type) {
  Record(testing::UserEvent{testing::UserEventKind::Beep, {}, {}, type, 0, nullptr});
  if (BoxLogEnabled()) std::fprintf(stderr, "qorwin: beep (%u)\n", type);
  NotifyBeep(type);
}

void SetBoxListener(std::function<void(const BoxShown&)> listener) {
  AllRecords().listener = std::move(listener);
}

void TellBoxListener(const BoxShown& box) {
  const auto& listener = AllRecords().listener;
  if (listener) listener(box);
}

void ResetBoxRecords() {
  Records& records = AllRecords();
  records.events.clear();
  records.first = records.recorded;
  records.script.reset();
  records.listener = nullptr;
}

namespace testing {

const std::vector<UserEvent>& UserEvents() { return AllRecords().events; }

void ClearUserEvents() {
  Records& records = AllRecords();
  records.events.clear();
  records.first = records.recorded;
}

void ScriptBoxAnswers(std::vector<int> answers) {
  AllRecords().script = std::deque<int>(answers.begin(), answers.end());
}

}  // namespace testing

}  // namespace qorwin
