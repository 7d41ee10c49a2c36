// Font files made byte by byte: an "MZ" header pointing at an "NE" header whose resource table
// lists `fonts` fonts (type 0x8008) after a font directory (type 0x8007).
#pragma once

#include <cstdint>
#include <string>

namespace qorwin_test {

inline void PutWord(std::string& bytes, size_t at, uint16_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2, '\0');
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline std::string FontFileBytes(int fonts) {
  std::string bytes(0x80, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutWord(bytes, 0x3C, 0x40);  // where the new header starts
  bytes[0x40] = 'N';
  bytes[0x41] = 'E';
  std::string table;
  PutWord(table, 0, 4);  // alignment shift
  auto addType = [&](uint16_t type, int count) {
    size_t at = table.size();
    PutWord(table, at, type);
    PutWord(table, at + 2, static_cast<uint16_t>(count));
    table.resize(at + 8 + static_cast<size_t>(count) * 12, '\0');
  };
  addType(0x8007, 1);
  if (fonts > 0) addType(0x8008, fonts);
  PutWord(table, table.size(), 0);  // end of the types
  PutWord(bytes, 0x40 + 0x24, 0x40);                                         // resource table
  PutWord(bytes, 0x40 + 0x26, static_cast<uint16_t>(0x40 + table.size()));  // resident names
  bytes += table;
  bytes += std::string(1, '\0');  // an empty resident name table
  return bytes;
}

}  // namespace qorwin_test
