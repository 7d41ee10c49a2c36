/*
 * Builds JSON by joining text; only JsonString escapes, so array items and member values must
 * already be valid JSON.
 */
#include "tools/qz/json_text.h"

#include <cstdio>

namespace qz {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (char c : text) {
    // As a signed char, a UTF-8 byte from 0x80 up would be negative and count as a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json.push_back('\\');
      json.push_back(c);
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04X", byte);
      json += escaped;
    } else {
      json.push_back(c);
    }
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

}  // namespace qz
