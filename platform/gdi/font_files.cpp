// Font files as the old platform kept them: an executable of the new format ("MZ" header,
// then at the offset in its word at 0x3C an "NE" header) whose resource table lists the fonts
// as resources of type 0x8008. Only the count of fonts matters here, since every text draws
// with the system font.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

namespace {

constexpr WORD kFontResourceType = 0x8008;
constexpr size_t kLargestFontFile = 4 * 1024 * 1024;

struct AddedFont {
  std::string path;  // full DOS path
  std::string name;  // as given
};

std::vector<AddedFont>& AddedFonts() {
  static std::vector<AddedFont> fonts;
  return fonts;
}

uint16_t Word(const unsigned char* data, size_t at) {
  return static_cast<uint16_t>(data[at] | data[at + 1] << 8);
}

uint32_t DoubleWord(const unsigned char* data, size_t at) {
  return static_cast<uint32_t>(Word(data, at)) | static_cast<uint32_t>(Word(data, at + 2)) << 16;
}

bool IsBareName(LPCSTR name) {
  return std::strpbrk(name, "\\/:") == nullptr;
}

// The full DOS path of the font file `name`: a bare name from the current directory, the
// Windows directory or the system directory, in this order; any other name as it stands.
bool FindFontFile(LPCSTR name, std::string* path) {
  std::vector<std::string> candidates;
  if (IsBareName(name)) {
    char directory[OFS_MAXPATHNAME];
    candidates.push_back(std::string(".\\") + name);
    if (GetWindowsDirectory(directory, sizeof directory) < sizeof directory) {
      candidates.push_back(std::string(directory) + "\\" + name);
    }
    if (GetSystemDirectory(directory, sizeof directory) < sizeof directory) {
      candidates.push_back(std::string(directory) + "\\" + name);
    }
  } else {
    candidates.push_back(name);
  }
  for (const std::string& candidate : candidates) {
    OFSTRUCT info{};
    if (OpenFile(candidate.c_str(), &info, OF_EXIST) != HFILE_ERROR) {
      *path = info.szPathName;
      return true;
    }
  }
  return false;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* data) {
  OFSTRUCT info{};
  HFILE file = OpenFile(path.c_str(), &info, OF_READ);
  if (file == HFILE_ERROR) return false;
  unsigned char buffer[32768];
  bool ok = true;
  for (;;) {
    UINT got = _lread(file, buffer, sizeof buffer);
    if (got == 0xFFFF) {
      ok = false;
      break;
    }
    if (got == 0) break;
    data->insert(data->end(), buffer, buffer + got);
    if (data->size() > kLargestFontFile) {
      ok = false;
      break;
    }
  }
  _lclose(file);
  return ok;
}

}  // namespace

int CountFontFileFonts(const unsigned char* data, size_t size) {
  if (data == nullptr || size < 0x40 || data[0] != 'M' || data[1] != 'Z') return 0;
  const size_t header = DoubleWord(data, 0x3C);
  if (header > size || size - header < 0x40) return 0;
  if (data[header] != 'N' || data[header + 1] != 'E') return 0;
  const size_t table = header + Word(data, header + 0x24);
  const size_t tableEnd = header + Word(data, header + 0x26);  // the resident names follow it
  if (tableEnd <= table || tableEnd > size) return 0;
  // The table: an alignment shift, then type records (type, count, 4 reserved bytes, and
  // count records of 12 bytes), ended by a type of 0.
  size_t at = table + 2;
  int fonts = 0;
  for (;;) {
    if (at + 2 > tableEnd) return 0;
    const WORD type = Word(data, at);
    if (type == 0) break;
    if (at + 8 > tableEnd) return 0;
    const WORD count = Word(data, at + 2);
    const size_t records = static_cast<size_t>(count) * 12;
    if (records > tableEnd - (at + 8)) return 0;
    if (type == kFontResourceType) fonts += count;
    at += 8 + records;
  }
  return fonts;
}

int AddFontResource(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') return 0;
  std::string path;
  if (!FindFontFile(fileName, &path)) return 0;
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, &data)) return 0;
  int fonts = CountFontFileFonts(data.data(), data.size());
  if (fonts == 0) return 0;
  auto& added = AddedFonts();
  bool known = std::any_of(added.begin(), added.end(), [&](const AddedFont& font) {
    return strcasecmp(font.path.c_str(), path.c_str()) == 0;
  });
  if (!known) added.push_back(AddedFont{path, fileName});
  return fonts;
}

BOOL RemoveFontResource(LPCSTR fileName) {
  if (fileName == nullptr) return FALSE;
  auto& added = AddedFonts();
  std::string path;
  const bool found = FindFontFile(fileName, &path);
  auto match = std::find_if(added.begin(), added.end(), [&](const AddedFont& font) {
    return strcasecmp(font.name.c_str(), fileName) == 0 ||
           (found && strcasecmp(font.path.c_str(), path.c_str()) == 0);
  });
  if (match == added.end()) return FALSE;
  added.erase(match);
  return TRUE;
}

namespace testing {

std::vector<std::string> AddedFontFiles() {
  std::vector<std::string> paths;
  for (const AddedFont& font : AddedFonts()) paths.push_back(font.path);
  return paths;
}

void ClearAddedFontFiles() { AddedFonts().clear(); }

}  // namespace testing

}  // namespace qorwin
