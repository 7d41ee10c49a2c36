#include "tools/qz/terminal_question.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tools/qz/console.h"

namespace qz {

namespace {

// Reads the answer up to its line break (`*ended` false) or the end of the input (true) and
// gives its first byte after any blanks; '\0' for none.
char ReadAnswer(int terminal, bool* ended) {
  char first = '\0';
  for (;;) {
    char c = '\0';
    const ssize_t got = ::read(terminal, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    *ended = got <= 0;
    if (got <= 0 || c == '\n') return first;
    if (first == '\0' && c != ' ' && c != '\t') first = c;
  }
}

}  // namespace

Answer AskOnTerminal(const std::string& question) {
  if (!ErrorIsTerminal()) return Answer::kNotAsked;
  const int terminal = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (terminal < 0) return Answer::kNotAsked;
  WritePrompt(question + " ");
  bool ended = false;
  const char first = ReadAnswer(terminal, &ended);
  ::close(terminal);
  // The end of the input leaves the cursor after the question; a line break puts it below.
  if (ended) WriteLine("");
  return first == 'y' || first == 'Y' ? Answer::kYes : Answer::kNo;
}

}  // namespace qz
