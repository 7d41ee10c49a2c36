#include "platform/kernel/profile_text.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

bool IsLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Blanks are below 0x40 and so never a trail byte: trimming cannot split a character.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Names match with A-Z folded to a-z outside double-byte characters.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
  }
  return true;
}

// A value in double quotes is the text between them, as the old reader gave it.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

struct Section {
  std::string_view name;
  std::vector<Entry> entries;
};

std::vector<Section> Parse(std::string_view text) {
  std::vector<Section> sections;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // A zero byte ends the line's text, as it would end the copied value.
    line = line.substr(0, line.find('\0'));
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // The closing bracket may be a trail byte (0x5D), so it is looked for character by
      // character; a header without one runs to the end of the line.
      size_t close = 1;
      while (close < line.size() && line[close] != ']') close += IsLead(line[close]) ? 2 : 1;
      if (close > line.size()) close = line.size();
      sections.push_back(Section{Trim(line.substr(1, close - 1)), {}});
      continue;
    }
    // '=' (0x3D) is never a trail byte, so the first one ends the key.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos || sections.empty()) continue;
    std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) continue;
    sections.back().entries.push_back(Entry{key, Unquote(Trim(line.substr(equals + 1)))});
  }
  return sections;
}

// The longest prefix of `text` of at most `limit` bytes that does not end inside a double-byte
// character.
size_t CutLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t length = 0;
  while (length < limit) {
    size_t step = IsLead(text[length]) && length + 1 < text.size() ? 2 : 1;
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

int CopyValue(std::string_view value, LPSTR buffer, int size) {
  size_t length = CutLength(value, static_cast<size_t>(size) - 1);
  if (length > 0) std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// Each name and its zero, then a second zero; a list cut short still ends with two zeros.
int CopyList(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t limit = static_cast<size_t>(size);
  size_t position = 0;
  for (std::string_view name : names) {
    if (position + name.size() + 2 <= limit) {
      std::memcpy(buffer + position, name.data(), name.size());
      position += name.size();
      buffer[position++] = '\0';
      continue;
    }
    if (position + 2 > limit) {
      // Only the final zero is missing: the last name's zero becomes the first of the two.
      buffer[position] = '\0';
      return static_cast<int>(position - 1);
    }
    size_t length = CutLength(name, limit - 2 - position);
    if (length > 0) std::memcpy(buffer + position, name.data(), length);
    position += length;
    buffer[position] = '\0';
    buffer[position + 1] = '\0';
    return static_cast<int>(position);
  }
  buffer[position] = '\0';
  return static_cast<int>(position);
}

void AddName(std::vector<std::string_view>* names, std::string_view name) {
  if (name.empty()) return;
  for (std::string_view known : *names) {
    if (SameName(known, name)) return;
  }
  names->push_back(name);
}

const Section* FindSection(const std::vector<Section>& sections, std::string_view name) {
  for (const Section& section : sections) {
    if (SameName(section.name, name)) return &section;
  }
  return nullptr;
}

}  // namespace

int ReadProfileText(std::string_view text, LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                    LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string_view fallback = defaultValue == nullptr ? std::string_view() : defaultValue;
  std::vector<Section> sections = Parse(text);

  std::vector<std::string_view> names;
  const Section* found = section == nullptr ? nullptr : FindSection(sections, section);
  if (section == nullptr) {
    for (const Section& each : sections) AddName(&names, each.name);
  } else if (key == nullptr) {
    if (found != nullptr) {
      for (const Entry& entry : found->entries) AddName(&names, entry.key);
    }
  } else if (found != nullptr) {
    for (const Entry& entry : found->entries) {
      if (SameName(entry.key, key)) return CopyValue(entry.value, buffer, size);
    }
  }
  if (!names.empty()) return CopyList(names, buffer, size);

  if (section != nullptr && key != nullptr) return CopyValue(fallback, buffer, size);
  // A list query answered with the default still ends like a list, with two zeros.
  if (size == 1) return CopyValue({}, buffer, size);
  int copied = CopyValue(fallback, buffer, size - 1);
  buffer[copied + 1] = '\0';
  return copied;
}

}  // namespace qorwin::detail
