// Accelerator tables: loaded once per instance and name, and matched against keys going down.
#include <cstdio>
#include <deque>
#include <map>

#include "platform/kernel/resources.h"
#include "platform/user/resource_formats.h"
#include "platform/user/resource_name.h"
#include "platform/user/window_state.h"

namespace qorwin {
namespace {

// Entries keep the order of the resource text, and the first one that matches a key wins.
struct AcceleratorTable {
  std::vector<AcceleratorEntry> entries;
};

struct Tables {
  std::deque<AcceleratorTable> tables;  // stable addresses: a handle is a table's address
  // Keyed by instance and upper-cased name, so "MainKeys" and "MAINKEYS" give one table and one
  // handle.
  std::map<std::pair<HINSTANCE, std::string>, AcceleratorTable*> loaded;
  // Names whose text did not parse. Later loads of them return null at once, without parsing or
  // printing the error again.
  std::map<std::pair<HINSTANCE, std::string>, bool> failed;
};

Tables& AllTables() {
  static Tables tables;
  return tables;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// Finds the table by comparing addresses and never dereferences the handle, so a null or unknown
// handle gives null.
const AcceleratorTable* FindTable(HACCEL table) {
  for (const AcceleratorTable& known : AllTables().tables) {
    if (reinterpret_cast<const void*>(&known) == reinterpret_cast<const void*>(table)) {
      return &known;
    }
  }
  return nullptr;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr || name == nullptr) return nullptr;
  const std::string resourceName = ResourceNameText(name);
  Tables& tables = AllTables();
  const auto key = std::make_pair(instance, Upper(resourceName));
  if (const auto found = tables.loaded.find(key); found != tables.loaded.end()) {
    return reinterpret_cast<HACCEL>(found->second);
  }
  if (tables.failed.contains(key)) return nullptr;
  const std::string_view text = FindResourceText(instance, "ACCELERATORS", resourceName);
  // Absent or empty text is not noted in `failed`, so the next load looks for the resource again.
  if (text.empty()) return nullptr;
  AcceleratorTable table;
  std::string error;
  if (!ParseAcceleratorTable(text, &table.entries, &error)) {
    std::fprintf(stderr, "qorwin: accelerator table %s: %s\n", resourceName.c_str(),
                 error.c_str());
    tables.failed[key] = true;
    return nullptr;
  }
  // The table must be in the deque before its address is taken. Adding at a deque's end leaves the
  // other elements where they are, so handles given earlier stay valid.
  tables.tables.push_back(std::move(table));
  tables.loaded[key] = &tables.tables.back();
  return reinterpret_cast<HACCEL>(&tables.tables.back());
}

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
  const AcceleratorTable* accelerators = FindTable(table);
  const Window* record = FindWindowRecord(window);
  if (accelerators == nullptr || record == nullptr) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  for (const AcceleratorEntry& entry : accelerators->entries) {
    if (entry.key != msg->wParam) continue;
    // Each modifier must agree both ways: an entry with only SHIFT does not match while Control is
    // down too, and the search goes on to later entries.
    if (((entry.flags & FSHIFT) != 0) != shift || ((entry.flags & FCONTROL) != 0) != control ||
        ((entry.flags & FALT) != 0) != alt) {
      continue;
    }
    // The key is the accelerator's either way; the command goes only to an enabled window,
    // and an icon takes only the commands of its system menu.
    const bool systemCommand = SystemMenuHasItem(window, entry.command);
    // Fetched afresh after the menu query, so nothing below relies on the earlier pointer. A
    // window that has gone still uses up the key.
    record = FindWindowRecord(window);
    if (record == nullptr || (record->style & WS_DISABLED)) return 1;
    if (systemCommand) {
      SendMessage(window, WM_SYSCOMMAND, static_cast<WPARAM>(entry.command), 0);
    } else if (!(record->style & WS_MINIMIZE)) {
      // The high word 1 marks the command as an accelerator's; a menu choice has 0 there.
      SendMessage(window, WM_COMMAND, static_cast<WPARAM>(entry.command), MAKELPARAM(0, 1));
    }
    return 1;
  }
  return 0;
}

}  // namespace qorwin
