#include "tools/qz/forced_replacement.h"

#include <filesystem>
#include <system_error>

#include "codec/operation_steps.h"
#include "files/safe_destination.h"
#include "platform/kernel/kernel.h"
#include "tools/qz/message_lines.h"
#include "tools/qz/report.h"
#include "tools/qz/work_directory.h"

namespace qz {

int32_t ReplaceEvenIfUpToDate(const std::string& destinationDos, const std::string& typed,
                              const std::function<int32_t(const std::string&)>& operation) {
  // The fresh file must lie beside the file finally replaced, so that one rename moves it.
  std::string target;
  std::string targetHost;
  if (qorwin::FollowLinks(destinationDos.c_str(), &target) != 0 ||
      !qorwin::DosPathToHost(target.c_str(), &targetHost)) {
    tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageCreateFailed, destinationDos.c_str());
    return -1;
  }
  WorkDirectory work;
  if (!work.MakeIn(std::filesystem::path(targetHost).parent_path().string())) {
    Fail(typed + ": no work directory can be made beside it for the forced command");
    return -1;
  }
  const std::string fresh = work.DosPath("FORCED");
  ShowDestinationAs(fresh, typed);
  const int32_t result = operation(fresh);
  // A result of 0 is a compress with nothing to do, or the restore of an empty file: only the
  // fresh file tells which.
  std::error_code error;
  if (result < 0 || !std::filesystem::exists(work.HostPath("FORCED"), error)) return result;

  tarvolk::SafeDestination destination;
  if (!destination.Begin(destinationDos.c_str(), nullptr)) {
    tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageCreateFailed, destinationDos.c_str());
    return -1;
  }
  // The fresh file, dated by the operation and given its access there, becomes the
  // destination's temporary file, which then takes the destination's place as it stands.
  if (qorwin::ReplaceFile(fresh.c_str(), destination.TemporaryName()) != 0 ||
      !destination.Commit()) {
    tarvolk::ShowOperationMessage(nullptr, tarvolk::kMessageRenameFailed, destinationDos.c_str());
    return -1;
  }
  return result;
}

}  // namespace qz
