// A yes-or-no question put to the person at the terminal, as gzip and zstd ask before they
// replace a file: asked on standard error, answered on the terminal itself (/dev/tty), so that
// standard input may carry data meanwhile.
#pragma once

#include <string>

namespace qz {

enum class Answer { kYes, kNo, kNotAsked };

// Asks `question` (a line without its line break, escaped by the caller) when someone can be
// asked: standard error is a terminal and the process has a terminal to read from. Gives kYes
// for an answer that begins with y or Y, kNo for any other answer or the end of the input,
// kNotAsked when nobody could be asked (nothing is written then).
Answer AskOnTerminal(const std::string& question);

}  // namespace qz
