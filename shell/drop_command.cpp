#include "shell/drop_command.h"

#include "platform/kernel/kernel.h"
#include "platform/kernel/strings.h"
#include "program/messages.h"
#include "shell/command.h"

namespace tarvolk {

using namespace qorwin;

namespace {

constexpr char kContainerSuffix[] = ".qz";
constexpr int kSuffixLength = 3;
// The longest path OpenFile opens.
constexpr int kPathLimit = OFS_MAXPATHNAME - 1;

bool HasSeparator(const char* name) {
  for (const char* c = name; *c != '\0'; c = AnsiNext(c)) {
    if (*c == ' ' || *c == '\t' || *c == ',') return true;
  }
  return false;
}

bool HasQuote(const char* name) {
  for (const char* c = name; *c != '\0'; c = AnsiNext(c)) {
    if (*c == '"') return true;
  }
  return false;
}

// Appends `name` to `text` as one token of a command text: quoted when it holds a separator.
// False when it also holds a double quote, which no token can carry then.
bool AppendToken(char* text, const char* name) {
  if (!HasSeparator(name)) {
    lstrcat(text, name);
    return true;
  }
  if (HasQuote(name)) return false;
  lstrcat(text, "\"");
  lstrcat(text, name);
  lstrcat(text, "\"");
  return true;
}

// Whether the DOS path `name` ends in ".qz" after a name of at least one character. (No byte
// of a double-byte character is a '.', so the dot found is the name's own; the character
// before it is found by whole characters, since a trail byte may be a backslash.)
bool NamesAContainer(const char* name) {
  const int length = lstrlen(name);
  if (length <= kSuffixLength) return false;
  const char* dot = name + length - kSuffixLength;
  if (lstrcmpi(dot, kContainerSuffix) != 0) return false;
  const char* before = AnsiPrev(name, dot);
  const bool singleByte = AnsiNext(before) - before == 1;
  return !(singleByte && (*before == '\\' || *before == ':'));
}

void RefuseName(HWND window, HDROP drop) {
  char shown[kCommandNameLimit + 1];
  DragQueryFileName(drop, 0, shown, sizeof shown);
  ShowFileMessage(window, kMessageNameUnusable, shown, 1, MB_ICONEXCLAMATION);
}

int32_t RunDroppedFile(HWND window, HDROP drop) {
  if (DragQueryFile(drop, 0xFFFF, nullptr, 0) != 1) {
    ShowMessage(window, kMessageDropOneFile, 1, MB_ICONEXCLAMATION);
    return -1;
  }
  char source[kCommandNameLimit + 1];
  if (DragQueryFile(drop, 0, nullptr, 0) > static_cast<UINT>(kPathLimit) ||
      DragQueryFile(drop, 0, source, sizeof source) == 0) {
    RefuseName(window, drop);
    return -1;
  }
  const bool restore = NamesAContainer(source);
  char destination[kCommandNameLimit + 1];
  if (restore) {
    lstrcpyn(destination, source, lstrlen(source) - kSuffixLength + 1);
  } else {
    if (lstrlen(source) + kSuffixLength > kPathLimit) {
      RefuseName(window, drop);
      return -1;
    }
    lstrcpy(destination, source);
    lstrcat(destination, kContainerSuffix);
  }
  // The command text a sender would give: two tokens, quoted where they hold separators.
  char text[2 * (kCommandNameLimit + 2) + 2] = "";
  if (!AppendToken(text, source)) {
    RefuseName(window, drop);
    return -1;
  }
  lstrcat(text, " ");
  if (!AppendToken(text, destination)) {
    RefuseName(window, drop);
    return -1;
  }
  return RunCommand(window, restore ? IDM_RESTORE : IDM_COMPRESS, text);
}

}  // namespace

int32_t DropCommand(HWND window, HDROP drop) {
  const int32_t result = RunDroppedFile(window, drop);
  DragFinish(drop);
  return result;
}

}  // namespace tarvolk
