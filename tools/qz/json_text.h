// The little JSON that `qz info --json` writes: strings, arrays and objects on one line, always
// valid UTF-8 whatever bytes the names hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// `text` as a JSON string: quotes, backslashes and control characters escaped, and each byte
// that is not part of UTF-8 written as \u00XX, the character whose number is that byte (so a
// name's byte 0xFF becomes "\u00ff"; JsonObject::AddName says whether that happened).
std::string JsonString(std::string_view text);

// The JSON values `items` (each already JSON) as an array.
std::string JsonArray(const std::vector<std::string>& items);

// An object built member by member, in order.
class JsonObject {
 public:
  // Adds the member `name` with the JSON value `value`.
  void Add(std::string_view name, const std::string& value);

  // Adds a file name as three members: `name` with JsonString(bytes), `name` + "IsUtf8" (true or
  // false), and, only when it is false, `name` + "Bytes" with the name's bytes in lower-case
  // hexadecimal, from which a script can have them back exactly.
  void AddName(std::string_view name, std::string_view bytes);

  std::string Text() const { return "{" + members_ + "}"; }

 private:
  std::string members_;
};

}  // namespace qz
