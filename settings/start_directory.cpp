#include "settings/start_directory.h"

#include "platform/kernel/kernel.h"
#include "settings/path_text.h"
#include "text/text.h"

namespace tarvolk {

void GetStartDirectory(char* text) {
  qorwin::lstrcpy(text, "?:\\");
  text[0] = static_cast<char>('a' + qorwin::_getdrive() - 1);
  // "C:\DIR\SUB", or "C:\" at the root; one byte is kept for NormalizeDir's backslash.
  char current[kPathTextSize - 1];
  if (qorwin::_getdcwd(0, current, sizeof(current)) != nullptr) {
    qorwin::lstrcat(text, current + 3);
  }
  NormalizeDir(text);
}

}  // namespace tarvolk
