// Standard error as qz writes it: whole lines, and at most one status line (the progress) that
// is redrawn in place, and cleared before any other line is written and at the end.
#pragma once

#include <string_view>

namespace qz {

// Writes `text` and a line break to standard error, after clearing the status line if one is
// shown. `text` is written as given: escaping outside texts is the caller's part.
void WriteLine(std::string_view text);

// Writes `text` to standard error without a line break, after clearing the status line if
// one is shown: a question, whose answer the terminal then echoes after it.
void WritePrompt(std::string_view text);

// Draws `text` as the status line on standard error (a terminal), over the one shown before.
void DrawStatus(std::string_view text);

// Clears the status line, if one is shown; nothing otherwise.
void ClearStatus();

// Whether standard error is a terminal.
bool ErrorIsTerminal();

}  // namespace qz
