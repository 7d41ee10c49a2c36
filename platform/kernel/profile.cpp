// GetPrivateProfileString: finds the profile file through the DOS namespace, reads it whole
// and answers from its text. The file is only ever read.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"
#include "platform/kernel/profile_text.h"

namespace qorwin {
namespace {

// Profiles are small; a larger file is taken for something that is not one.
constexpr off_t kProfileLimit = 16 * 1024 * 1024;

// The file's text, or an empty text when it is missing or cannot be read (every query then
// gives its default).
std::string ReadProfileFile(LPCSTR fileName) {
  const detail::DosNamespace& dos = detail::DosNamespace::Get();
  std::string dosPath = fileName;
  if (detail::IsBareDosName(dosPath)) dosPath = dos.windows_directory() + "\\" + dosPath;
  detail::ResolvedPath resolved;
  if (dos.Resolve(dosPath, &resolved) != detail::ResolveStatus::kResolved || !resolved.exists) {
    return {};
  }
  host::Result<int> opened = host::Open(dos.HostPath(resolved), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0);
  if (!opened.ok()) return {};
  std::string text;
  host::Result<struct stat> status = host::FileStatus(opened.value);
  if (status.ok() && S_ISREG(status.value.st_mode) && status.value.st_size <= kProfileLimit) {
    char chunk[8192];
    for (;;) {
      host::Result<size_t> read = host::Read(opened.value, chunk, sizeof(chunk));
      if (!read.ok()) {
        text.clear();
        break;
      }
      if (read.value == 0) break;
      text.append(chunk, read.value);
      if (text.size() > static_cast<size_t>(kProfileLimit)) {
        text.clear();
        break;
      }
    }
  }
  host::Close(opened.value);
  return text;
}

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR fileName) {
  std::string text;
  if (fileName != nullptr && fileName[0] != '\0') text = ReadProfileFile(fileName);
  return detail::ReadProfileText(text, section, key, defaultValue, buffer, size);
}

}  // namespace qorwin
