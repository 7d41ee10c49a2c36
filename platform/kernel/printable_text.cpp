/*
 * Copies a byte text in one pass, writing control bytes as visible hexadecimal, with one byte of
 * lookahead to recognise the two-byte controls.
 */
#include "platform/kernel/printable_text.h"

#include <cstdio>

namespace qorwin {
namespace {

void AppendEscaped(std::string* text, unsigned char byte) {
  // Exactly the backslash, the x, two digits and the terminating zero.
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
  *text += escaped;
}

}  // namespace

std::string EscapeControlCharacters(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(&text, byte);
      continue;
    }
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c1) {
      AppendEscaped(&text, byte);
      // The increment consumes the second byte too, so C2 85 gives \xC2\x85 and the loop goes on
      // behind it.
      AppendEscaped(&text, static_cast<unsigned char>(utf8[++i]));
      continue;
    }
    text += utf8[i];
  }
  return text;
}

}  // namespace qorwin
