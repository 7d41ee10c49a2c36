#include "settings/directory_settings.h"

#include "platform/kernel/kernel.h"
#include "program/program_state.h"
#include "settings/path_text.h"
#include "settings/settings_file.h"
#include "text/text.h"

namespace tarvolk {

int16_t EnterDirectory(const char* path) {
  // Room for a path text and the backslash NormalizeDir may add.
  char directory[kPathTextSize + 1];
  if (qorwin::lstrlen(path) > kPathTextSize - 1) return 1;
  qorwin::lstrcpy(directory, path);
  NormalizeDir(directory);
  // "c:\apps\" becomes "c:\apps"; the root "c:\" keeps its backslash.
  int length = qorwin::lstrlen(directory);
  if (length > 3) directory[length - 1] = '\0';

  int remembered = qorwin::_getdrive();
  int drive = static_cast<unsigned char>(directory[0]) - 'a' + 1;
  qorwin::_chdrive(drive);
  if (qorwin::_getdrive() != drive) {
    qorwin::_chdrive(remembered);
    return 1;
  }
  if (qorwin::_chdir(directory) != 0) return 1;
  return 0;
}

void ReadDirectorySettings(const char* settingsFile) {
  // A program started with a command line stays where it was started.
  if (CommandLineCopy[0] != '\0') return;
  char directory[kSettingsValueSize];
  qorwin::GetPrivateProfileString("Qor CurDir", "DEFDIR", "", directory, sizeof(directory),
                                  settingsFile);
  if (directory[0] == '\0') return;
  if (EnterDirectory(directory) != 0) EnterDirectory(StartDirectory);
}

}  // namespace tarvolk
