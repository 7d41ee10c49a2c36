// The reviewable text forms of the user layer's resources: string tables, accelerator tables
// and dialog templates. Each parser is a pure function over the resource's bytes; the forms
// themselves are described above the parsers (string_table_text.cpp, accelerator_text.cpp,
// dialog_template_text.cpp). A parser gives false with a message naming the line in `error`
// when the text is malformed, and then leaves its result empty.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace qorwin {

// String id to text (UTF-8, as written in the resource).
using StringTable = std::map<UINT, std::string>;
bool ParseStringTable(std::string_view text, StringTable* table, std::string* error);

struct AcceleratorEntry {
  BYTE flags;     // FVIRTKEY with FSHIFT, FCONTROL, FALT as the entry asks
  UINT key;       // the virtual key
  UINT command;
};
bool ParseAcceleratorTable(std::string_view text, std::vector<AcceleratorEntry>* entries,
                           std::string* error);

struct DialogItemTemplate {
  std::string className;  // STATIC, BUTTON or any registered class
  WORD id;                // -1 is written for 65535
  int16_t x;              // dialog units
  int16_t y;
  int16_t width;
  int16_t height;
  DWORD style;
  std::string text;       // UTF-8
};

struct DialogTemplate {
  DWORD style = 0;
  int16_t x = 0;  // dialog units
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  std::string caption;  // UTF-8
  std::vector<DialogItemTemplate> items;
};
bool ParseDialogTemplate(std::string_view text, DialogTemplate* dialog, std::string* error);

}  // namespace qorwin
