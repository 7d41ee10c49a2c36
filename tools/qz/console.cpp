#include "tools/qz/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace qz {

namespace {

bool& StatusShown() {
  static bool shown = false;
  return shown;
}

// One write of everything, so that a line is never cut by another writer's.
void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to tell
    text.remove_prefix(static_cast<size_t>(written));
  }
}

// Back to the start of the line, and everything to its right erased.
constexpr std::string_view kClearLine = "\r\x1b[K";

}  // namespace

void WriteLine(std::string_view text) {
  std::string line;
  if (StatusShown()) line += kClearLine;
  StatusShown() = false;
  line += text;
  line += '\n';
  WriteAll(line);
}

void WritePrompt(std::string_view text) {
  ClearStatus();
  WriteAll(text);
}

void DrawStatus(std::string_view text) {
  std::string line(kClearLine);
  line += text;
  WriteAll(line);
  StatusShown() = true;
}

void ClearStatus() {
  if (!StatusShown()) return;
  WriteAll(kClearLine);
  StatusShown() = false;
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace qz
