/*
 * Builds JSON by appending to strings, with no tree in between. JsonString steps through its text
 * by the lengths Utf8SequenceAt gives, while JsonArray and JsonObject::Add join values that must
 * already be JSON.
 */
#include "tools/qz/json_text.h"

#include <cstdio>

#include "tools/qz/shown_text.h"

namespace qz {

namespace {

void AppendUnicodeEscape(std::string& json, unsigned char byte) {
  char escaped[8];
  std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
  json += escaped;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceAt(text, at);
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    // Not part of UTF-8: skipping just this byte lets a valid sequence right after it be
    // recognised.
    if (length == 0) {
      AppendUnicodeEscape(json, byte);
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      json.push_back('\\');
      json.push_back(c);
    } else if (length == 1 && (byte < 0x20 || byte == 0x7F)) {
      AppendUnicodeEscape(json, byte);
    } else {
      json.append(text.substr(at, length));
    }
    at += length;
  }
  return json + "\"";
}

std::string JsonArray(const std::vector<std::string>& items) {
  std::string json = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) json += ",";
    json += items[i];
  }
  return json + "]";
}

void JsonObject::Add(std::string_view name, const std::string& value) {
  if (!members_.empty()) members_ += ",";
  members_ += JsonString(name) + ":" + value;
}

void JsonObject::AddName(std::string_view name, std::string_view bytes) {
  Add(name, JsonString(bytes));
  // The escaped form is ambiguous: byte 0xFF and a real U+00FF parse to the same character. The
  // hexadecimal member tells them apart.
  const bool utf8 = IsUtf8(bytes);
  Add(std::string(name) + "IsUtf8", utf8 ? "true" : "false");
  if (utf8) return;
  std::string hex;
  for (char c : bytes) {
    char digits[3];
    // Without the cast, a signed char 0xE3 would widen to ffffffe3 and be cut to "ff".
    std::snprintf(digits, sizeof(digits), "%02x", static_cast<unsigned char>(c));
    hex += digits;
  }
  Add(std::string(name) + "Bytes", JsonString(hex));
}

}  // namespace qz
