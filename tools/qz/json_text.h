// The little JSON that `qz info --json` writes: strings, arrays and objects on one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qz {

// `text` (UTF-8) as a JSON string: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view text);

// The JSON values `items` (each already JSON) as an array.
std::string JsonArray(const std::vector<std::string>& items);

// An object built member by member, in order.
class JsonObject {
 public:
  // Adds the member `name` with the JSON value `value`.
  void Add(std::string_view name, const std::string& value);
  std::string Text() const { return "{" + members_ + "}"; }

 private:
  std::string members_;
};

}  // namespace qz
