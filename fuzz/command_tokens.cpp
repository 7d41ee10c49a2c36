// The command text tokenizer over arbitrary text: it never reads past the zero (the text ends
// its own allocation), every token fits the result buffer, the scan ends, and the tokens are
// those of a plain model of the rules.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/command.h"

namespace {

bool IsLead(unsigned char value) {
  return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// One character on from `at`: two bytes after a lead byte, unless the zero follows it.
size_t Next(const std::string& text, size_t at) {
  if (at >= text.size()) return at;
  if (IsLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size()) return at + 2;
  return at + 1;
}

std::vector<std::string> ModelTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t at = 0;
  for (;;) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) at = Next(text, at);
    if (at >= text.size()) return tokens;
    if (text[at] == ',') {
      tokens.emplace_back();
      ++at;
      continue;
    }
    size_t start = at;
    if (text[at] == '"') {
      start = ++at;
      while (at < text.size() && text[at] != '"') at = Next(text, at);
    } else {
      while (at < text.size() && text[at] != ' ' && text[at] != ',' && text[at] != '\t') {
        at = Next(text, at);
      }
    }
    // Cut to 255 bytes by whole characters.
    size_t end = start;
    while (end < at && Next(text, end) - start <= 255) end = Next(text, end);
    tokens.push_back(text.substr(start, end - start));
    if (at < text.size()) ++at;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (size > 0) std::memcpy(text, data, size);
  text[size] = '\0';
  const std::string model(text);

  std::vector<std::string> tokens;
  const char* token = tarvolk::NextToken(text, 0);
  while (token != nullptr) {
    size_t length = std::strlen(token);
    if (length > 255) std::abort();
    tokens.emplace_back(token, length);
    // Each token consumes at least one byte, so the scan ends within the text's length.
    if (tokens.size() > model.size() + 1) std::abort();
    token = tarvolk::NextToken(text, 1);
  }
  if (tarvolk::NextToken(text, 1) != nullptr) std::abort();
  if (tokens != ModelTokens(model)) std::abort();
  std::free(text);
  return 0;
}
