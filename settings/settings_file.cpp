#include "settings/settings_file.h"

#include "platform/kernel/kernel.h"
#include "text/text_buffers.h"

namespace tarvolk {

char StartDirectory[kPathTextSize];
char SettingsFileName[kPathTextSize];

namespace {

constexpr char kSuiteSettingsFile[] = "QorWin.ini";
constexpr char kSettingsExtension[] = ".ini";
constexpr char kMissing[] = "NO";

// True when `fileName` has a [Qor Directory] section with entries: the list of its entry
// names is asked for, with "NO" as the default.
bool HasDirectorySection(const char* fileName) {
  char names[kSettingsValueSize];
  qorwin::GetPrivateProfileString("Qor Directory", nullptr, kMissing, names, sizeof(names),
                                  fileName);
  return qorwin::lstrcmpi(names, kMissing) != 0;
}

}  // namespace

char* FindSettingsFile(const char* shortName, const char* directory) {
  qorwin::lstrcpy(WorkText, directory);
  qorwin::lstrcat(WorkText, shortName);
  qorwin::lstrcat(WorkText, kSettingsExtension);
  if (HasDirectorySection(WorkText)) return WorkText;

  // The search begins with the current directory, so a Tarvolk.ini there is found even
  // without the section; only the form of the name differs.
  char bareName[kTextBufferSize];
  qorwin::lstrcpy(bareName, shortName);
  qorwin::lstrcat(bareName, kSettingsExtension);
  qorwin::OFSTRUCT found;
  if (qorwin::OpenFile(bareName, &found, qorwin::OF_EXIST) != qorwin::HFILE_ERROR) {
    qorwin::lstrcpy(WorkText, found.szPathName);
    qorwin::AnsiLower(WorkText);
    return WorkText;
  }

  qorwin::lstrcpy(WorkText, directory);
  qorwin::lstrcat(WorkText, kSuiteSettingsFile);
  if (HasDirectorySection(WorkText)) return WorkText;

  qorwin::lstrcpy(WorkText, kSuiteSettingsFile);
  return WorkText;
}

}  // namespace tarvolk
