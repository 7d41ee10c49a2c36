// qz's names as the terminal and JSON get them, over arbitrary bytes: what reaches the terminal
// is UTF-8 without a control character, and the JSON string is UTF-8 that a JSON reader takes
// back to the name itself, or, where the name is not UTF-8, to its bytes read one character
// each.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/qz/json_text.h"
#include "tools/qz/shown_text.h"

namespace {

void AppendUtf8(std::string& text, uint32_t code) {
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | code >> 6));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | code >> 12));
    text.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// What a JSON reader makes of the string `json` (quotes included), as qz writes them: escapes
// of a quote, a backslash and \uXXXX below U+0800; aborts on anything else.
std::string ReadJsonString(const std::string& json) {
  if (json.size() < 2 || json.front() != '"' || json.back() != '"') std::abort();
  std::string text;
  for (size_t at = 1; at + 1 < json.size(); ++at) {
    const auto byte = static_cast<unsigned char>(json[at]);
    if (byte < 0x20) std::abort();  // JSON takes no raw control character
    if (json[at] == '"') std::abort();
    if (json[at] != '\\') {
      text.push_back(json[at]);
      continue;
    }
    if (at + 2 >= json.size()) std::abort();
    const char escaped = json[++at];
    if (escaped == '"' || escaped == '\\') {
      text.push_back(escaped);
    } else if (escaped == 'u' && at + 4 < json.size()) {
      AppendUtf8(text, static_cast<uint32_t>(std::stoul(json.substr(at + 1, 4), nullptr, 16)));
      at += 4;
    } else {
      std::abort();
    }
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);

  const std::string shown = qz::Escaped(name);
  if (!qz::IsUtf8(shown)) std::abort();
  for (size_t at = 0; at < shown.size(); ++at) {
    const auto byte = static_cast<unsigned char>(shown[at]);
    if (byte < 0x20 || byte == 0x7F) std::abort();
    if (byte == 0xC2 && at + 1 < shown.size() &&
        static_cast<unsigned char>(shown[at + 1]) <= 0x9F) {
      std::abort();  // a C1 control
    }
  }

  // The model: every UTF-8 sequence as it is, every other byte the character of its number.
  std::string model;
  for (size_t at = 0; at < name.size();) {
    const size_t length = qz::Utf8SequenceAt(name, at);
    if (length == 0) {
      AppendUtf8(model, static_cast<unsigned char>(name[at]));
      ++at;
    } else {
      model.append(name, at, length);
      at += length;
    }
  }
  const std::string json = qz::JsonString(name);
  if (!qz::IsUtf8(json)) std::abort();
  if (ReadJsonString(json) != model) std::abort();
  if (qz::IsUtf8(name) != (model == name)) std::abort();
  return 0;
}
