// The run-time library's drive and directory services over the DOS namespace, and the
// Windows and system directories.
#include <sys/stat.h>

#include <cstring>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/host_calls.h"
#include "platform/kernel/kernel.h"

namespace qorwin {

using detail::DosNamespace;
using detail::ResolvedPath;
using detail::ResolveStatus;

namespace {

// Success gives the length without the final NUL. A null or too small buffer stays untouched, and
// the result is then the size needed, NUL included. For the ten characters of "C:\WINDOWS", a size
// of 11 returns 10, while a size of 10 returns 11.
UINT CopyDirectory(const std::string& text, LPSTR buffer, UINT size) {
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<UINT>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<UINT>(text.size());
}

}  // namespace

int _getdrive() { return DosNamespace::Get().current_drive() + 1; }

int _chdrive(int drive) {
  DosNamespace& dos = DosNamespace::Get();
  // Callers count drives from 1 and the table counts from 0. The range is tested first, since the
  // table must not be asked for an index outside it.
  if (drive < 1 || drive > detail::kDriveCount || !dos.drive(drive - 1).mapped) return -1;
  dos.set_current_drive(drive - 1);
  return 0;
}

char* _getdcwd(int drive, char* buffer, int length) {
  const DosNamespace& dos = DosNamespace::Get();
  int index = drive == 0 ? dos.current_drive() : drive - 1;
  if (buffer == nullptr || index < 0 || index >= detail::kDriveCount || !dos.drive(index).mapped) {
    return nullptr;
  }
  ResolvedPath path;
  path.drive = index;
  path.names = dos.drive(index).current;
  std::string text = dos.DosPath(path);
  // The sign is tested before the cast, which would turn -1 into a huge size. A root such as "C:\"
  // needs a length of 4.
  if (length < 0 || text.size() + 1 > static_cast<size_t>(length)) return nullptr;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

int _chdir(LPCSTR path) {
  if (path == nullptr) return -1;
  DosNamespace& dos = DosNamespace::Get();
  ResolvedPath resolved;
  if (dos.Resolve(path, &resolved) != ResolveStatus::kResolved || !resolved.exists) return -1;
  host::Result<struct stat> status = host::PathStatus(dos.HostPath(resolved), true);
  if (!status.ok() || !S_ISDIR(status.value.st_mode)) return -1;
  // Changes the directory of the drive the path resolved to; the current drive stays as it was.
  dos.drive(resolved.drive).current = std::move(resolved.names);
  return 0;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(DosNamespace::Get().windows_directory(), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return CopyDirectory(DosNamespace::Get().system_directory(), buffer, size);
}

}  // namespace qorwin
