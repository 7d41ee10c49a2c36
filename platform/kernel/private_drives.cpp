// Private drives: drive letters that no table maps, lent to one host directory for as long as
// names in it are held (ReachHostPath), so that a file deep in the host's tree has a short DOS
// path. Names in a private drive's root may be aliases for host names that DOS cannot spell.
#include <optional>
#include <string>

#include "platform/kernel/dos_namespace.h"
#include "platform/kernel/kernel.h"

namespace qorwin::detail {
namespace {

// Whether `drive` can hold `wanted` as well: no name held there may read as the other.
bool FitsBeside(const Drive& drive, const ReachedName& wanted) {
  for (const ReachedName& held : drive.reached) {
    if (held.hostName == wanted.hostName) {
      if (held.dosName != wanted.dosName) return false;
      continue;
    }
    // Two host names spelt alike in DOS are told apart by the host, unless one is an alias.
    if ((held.alias || wanted.alias) && SameNameIgnoringCase(held.dosUtf8, wanted.dosUtf8)) {
      return false;
    }
  }
  return true;
}

void Hold(Drive& drive, ReachedName wanted, ReachHold* hold) {
  hold->serial = drive.serial;
  hold->hostName = wanted.hostName;
  for (ReachedName& held : drive.reached) {
    if (held.hostName == wanted.hostName) {
      ++held.holders;
      return;
    }
  }
  wanted.holders = 1;
  drive.reached.push_back(std::move(wanted));
}

}  // namespace

std::optional<int> DosNamespace::HoldPrivateName(const std::string& root,
                                                 const std::string& hostName,
                                                 const std::string& dosName, bool alias,
                                                 ReachHold* hold) {
  std::optional<std::string> dosUtf8 = Utf8FromCp932(dosName);
  if (!dosUtf8) return std::nullopt;
  ReachedName wanted{hostName, dosName, *dosUtf8, alias, 0};
  for (int i = 0; i < kDriveCount; ++i) {
    Drive& candidate = drive(i);
    if (candidate.serial == 0 || candidate.root != root || !FitsBeside(candidate, wanted)) continue;
    Hold(candidate, std::move(wanted), hold);
    return i;
  }
  // From the end of the alphabet, away from the letters that tables map first.
  for (int i = kDriveCount - 1; i >= 0; --i) {
    Drive& candidate = drive(i);
    if (candidate.mapped) continue;
    candidate = Drive{true, root, {}, next_serial_++, {}};
    Hold(candidate, std::move(wanted), hold);
    return i;
  }
  return std::nullopt;
}

void DosNamespace::Release(const ReachHold& hold) {
  if (hold.serial == 0) return;
  for (int i = 0; i < kDriveCount; ++i) {
    Drive& candidate = drive(i);
    if (candidate.serial != hold.serial) continue;
    for (auto name = candidate.reached.begin(); name != candidate.reached.end(); ++name) {
      if (name->hostName != hold.hostName) continue;
      if (--name->holders == 0) candidate.reached.erase(name);
      break;
    }
    if (candidate.reached.empty()) candidate = Drive{};
    return;
  }
}

}  // namespace qorwin::detail
