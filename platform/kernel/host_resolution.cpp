#include "platform/kernel/host_resolution.h"

#include "platform/kernel/file_handles.h"
#include "platform/kernel/kernel.h"

namespace qorwin::detail {

WORD ResolveToHost(LPCSTR dosPath, ResolvedPath* resolved, std::string* hostPath) {
  if (dosPath == nullptr) return kDosErrorFileNotFound;
  const DosNamespace& dos = DosNamespace::Get();
  int hostError = 0;
  switch (dos.Resolve(dosPath, resolved, &hostError)) {
    case ResolveStatus::kResolved:
      break;
    case ResolveStatus::kFileNotFound:
      return kDosErrorFileNotFound;
    case ResolveStatus::kPathNotFound:
      return kDosErrorPathNotFound;
    case ResolveStatus::kError:
      return DosErrorFromErrno(hostError);
  }
  *hostPath = dos.HostPath(*resolved);
  return 0;
}

std::string HostDirectoryOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : hostPath.substr(0, slash);
}

std::string HostNameOf(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

}  // namespace qorwin::detail
