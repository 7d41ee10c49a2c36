/*
 * Turns text from outside into text fit for a terminal. One strict UTF-8 decoder step measures the
 * sequence at a position, and both the validity check and the escaping walk the text by its
 * result, where 0 means an invalid byte. CP932 text is converted first and then takes the same
 * escaping, or is escaped byte by byte when it cannot be converted.
 */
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

unsigned char ByteAt(std::string_view text, size_t at) {
  return static_cast<unsigned char>(text[at]);
}

}  // namespace

size_t Utf8SequenceAt(std::string_view text, size_t at) {
  const unsigned char lead = ByteAt(text, at);
  // `at` must be below text.size(), since the lead byte is read unchecked.
  if (lead < 0x80) return 1;
  size_t length = 0;
  // The range the second byte may take: narrower than 80..BF where a wider one would give an
  // overlong form, a surrogate or a code point past U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  const unsigned char second = ByteAt(text, at + 1);
  if (second < low || second > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    const unsigned char next = ByteAt(text, at + i);
    if (next < 0x80 || next > 0xBF) return 0;
  }
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Escaped(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceAt(text, at);
    const unsigned char byte = ByteAt(text, at);
    const bool c0 = length == 1 && (byte < 0x20 || byte == 0x7F);
    // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
    const bool c1 = length == 2 && byte == 0xC2 && ByteAt(text, at + 1) <= 0x9F;
    // Only one byte is skipped, so a broken sequence hides nothing after it: E3 81 41 becomes
    // \xE3\x81A.
    if (length == 0) {
      AppendByteEscape(shown, byte);
      ++at;
    } else if (c0 || c1) {
      for (size_t i = 0; i < length; ++i) AppendByteEscape(shown, ByteAt(text, at + i));
      at += length;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

std::string ShownCp932(std::string_view cp932) {
  if (std::optional<std::string> utf8 = qorwin::Utf8FromCp932(cp932)) return Escaped(*utf8);
  std::string shown;
  for (char c : cp932) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped here too, as \x5C, so that it cannot be mistaken for the start of
    // an escape; Escaped leaves it as it is.
    if (byte >= 0x20 && byte < 0x7F && !(byte == '\\')) {
      shown.push_back(c);
    } else {
      AppendByteEscape(shown, byte);
    }
  }
  return shown;
}

}  // namespace qz
