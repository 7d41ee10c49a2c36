#include "tools/qz/console.h"

#include <unistd.h>

#include <string>

#include "tools/qz/descriptor_io.h"

namespace qz {

namespace {

bool& StatusShown() {
  static bool shown = false;
  return shown;
}

// One write of everything, so that a line is never cut by another writer's.
void WriteAll(std::string_view text) {
  // A failure leaves nowhere to tell it.
  WriteFully(STDERR_FILENO, reinterpret_cast<const uint8_t*>(text.data()), text.size());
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
