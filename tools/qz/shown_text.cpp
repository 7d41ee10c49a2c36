#include "tools/qz/shown_text.h"

#include <cstdio>
#include <optional>

#include "platform/kernel/kernel.h"

namespace qz {

namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
  out += escaped;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F) {
      AppendByteEscape(out, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      char escaped[7];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", next);
      out += escaped;
      ++i;
    } else if (byte == '\\' && (next == 'x' || next == 'u')) {
      out += "\\\\";
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

std::string ShownCp932(std::string_view cp932) {
  if (std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932)) return Escaped(*utf8);
  std::string shown;
  for (char c : cp932) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && !(byte == '\\')) {
      shown.push_back(c);
    } else {
      AppendByteEscape(shown, byte);
    }
  }
  return shown;
}

}  // namespace qz
