// Pieces the resource text parsers share: lines, words and quoted texts, numbers and the
// names of styles and keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qorwin::resource_text {

struct Token {
  bool quoted = false;
  std::string text;  // a quoted text with its escapes resolved
};

// Splits `text` into lines (LF or CR LF), calling `onLine` with each line and its number
// (from 1) until it gives false. Lines that are blank or begin with '#' (after blanks) are
// skipped.
template <typename OnLine>
bool ForEachLine(std::string_view text, OnLine onLine) {
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!onLine(line, number)) return false;
  }
  return true;
}

// The words and quoted texts of a line: words are separated by blanks; a quoted text runs
// from '"' to the next unescaped '"' and knows the escapes \r \n \t \" and \\. Nothing, with
// a reason in `error`, for an unknown escape, an unclosed quote, a control character or a
// quote glued to a word.
std::optional<std::vector<Token>> Tokenize(std::string_view line, std::string* error);

// Calls `onEntry` with the tokens of each line of `text` (lines as ForEachLine gives them, split
// by Tokenize) until it gives false, having put its reason into the string it was given. True
// when every line was taken; otherwise false with "line N: reason" in `error`, the line's own
// tokenizing problem included.
template <typename OnEntry>
bool ForEachEntry(std::string_view text, std::string* error, OnEntry onEntry) {
  std::string problem;
  int problemLine = 0;
  const bool ok = ForEachLine(text, [&](std::string_view line, int number) {
    problemLine = number;
    const auto tokens = Tokenize(line, &problem);
    if (!tokens) return false;
    return static_cast<bool>(onEntry(*tokens, problem));
  });
  if (!ok) *error = "line " + std::to_string(problemLine) + ": " + problem;
  return ok;
}

// A whole number: decimal with an optional '-', or hexadecimal after "0x". Nothing when the
// word is not one or lies outside [minimum, maximum].
std::optional<long> ParseNumber(std::string_view word, long minimum, long maximum);

// The value of a window, dialog, static or button style word (WS_CHILD, DS_MODALFRAME,
// SS_ICON, BS_DEFPUSHBUTTON ...), or nothing.
std::optional<DWORD> StyleWord(std::string_view word);

// The virtual key a name gives (VK_F1, VK_RETURN ..., a letter or digit), or nothing.
std::optional<UINT> VirtualKeyName(std::string_view word);

}  // namespace qorwin::resource_text
