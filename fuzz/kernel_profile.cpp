// Profile text parsed from memory: every list of sections and keys is walked and every value
// read, at several buffer sizes; nothing may be written past the buffer, and every answer must
// be a zero-terminated text (or list) of the returned length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_text.h"

namespace {

constexpr int kGuard = 64;
constexpr char kUnused = 0x7F;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Runs one query into a buffer of `size` bytes followed by a guard area; gives the answer.
std::string Query(std::string_view text, const char* section, const char* key, int size, bool list) {
  std::vector<char> buffer(static_cast<size_t>(size) + kGuard, kUnused);
  int count = qorwin::detail::ReadProfileText(text, section, key, "dflt", buffer.data(), size);
  for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i) Check(buffer[i] == kUnused);
  Check(count >= 0 && count < size);
  Check(buffer[static_cast<size_t>(count)] == '\0');
  if (!list) {
    Check(std::strlen(buffer.data()) == static_cast<size_t>(count));
  } else {
    // A reader walking the names stops at an empty one inside the buffer.
    size_t position = 0;
    while (position < static_cast<size_t>(size) && buffer[position] != '\0') {
      position += std::strlen(buffer.data() + position) + 1;
    }
    Check(position < static_cast<size_t>(size));
  }
  return std::string(buffer.data(), static_cast<size_t>(count));
}

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find('\0', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) names.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int bufferSize : {1, 2, 3, 7, 145}) {
    Query(text, nullptr, nullptr, bufferSize, true);
    Query(text, "S", nullptr, bufferSize, true);
    Query(text, "S", "K", bufferSize, false);
  }
  std::vector<std::string> sections = Names(Query(text, nullptr, nullptr, 4096, true));
  if (sections.size() > 8) sections.resize(8);
  for (const std::string& section : sections) {
    std::vector<std::string> keys = Names(Query(text, section.c_str(), nullptr, 4096, true));
    if (keys.size() > 8) keys.resize(8);
    for (const std::string& key : keys) {
      std::string value = Query(text, section.c_str(), key.c_str(), 4096, false);
      // A cut value is a prefix of the whole one.
      std::string cut = Query(text, section.c_str(), key.c_str(), 5, false);
      Check(value.compare(0, cut.size(), cut) == 0);
    }
  }
  return 0;
}
