/*
 * Makes text printable by escaping control characters, after converting CP932 to UTF-8 where that
 * succeeds and falling back to byte escapes where it does not.
 */
#include "tools/qz/shown_text.h"

#include <cstdio>
#include <optional>

#include "platform/kernel/kernel.h"
#include "platform/kernel/printable_text.h"

namespace qz {

namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
  out += escaped;
}

}  // namespace

std::string Escaped(std::string_view text) { return qorwin::EscapeControlCharacters(text); }

std::string ShownCp932(std::string_view cp932) {
  if (std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932)) return Escaped(*utf8);
  std::string shown;
  for (char c : cp932) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so that a literal \x41 in the text cannot pass for an
    // escaped byte.
    if (byte >= 0x20 && byte < 0x7F && !(byte == '\\')) {
      shown.push_back(c);
    } else {
      AppendByteEscape(shown, byte);
    }
  }
  return shown;
}

}  // namespace qz
